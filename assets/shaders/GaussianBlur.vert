#version 430 core

// One bloom blur pass over the tiles that BloomTiles listed: an instance per tile, two
// counter-clockwise triangles each. Where no tile is drawn the pass's target keeps the
// zero it was cleared to.

// BloomTiles::tileSize.
const float TILE_SIZE = 32.0;
const vec2 CORNERS[6] = vec2[](vec2(0.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 0.0),
                               vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));

// In tiles from the bottom left: x in the low 16 bits, y in the high 16.
layout(location = 0) in uint a_Tile;

// The source has the target's size.
layout(binding = 7) uniform sampler2D u_BlurredImg;

out vec2 v_TexCoord;

void main()
{
    vec2 tile = vec2(a_Tile & 0xFFFFu, a_Tile >> 16);
    // Tiles that overhang the image's edge are clipped there.
    v_TexCoord = (tile + CORNERS[gl_VertexID]) * TILE_SIZE / vec2(textureSize(u_BlurredImg, 0));
    gl_Position = vec4(v_TexCoord * 2.0 - 1.0, 0.0, 1.0);
}
