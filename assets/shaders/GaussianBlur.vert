#version 430 core

// One bloom blur pass over the tiles that BloomTiles listed for it: vertex n is corner
// n % 6 of tile n / 6, two counter-clockwise triangles per tile. Where no tile is drawn
// the pass's target holds zero already.

// BloomTiles::tileSize.
const float TILE_SIZE = 32.0;
const vec2 CORNERS[6] = vec2[](vec2(0.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 0.0),
                               vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));

// The tiles listed for this pass, in tiles from the bottom left: x in the low 16 bits,
// y in the high 16. Or, as the only one, the whole image.
layout(std430, binding = 3) readonly buffer Tiles {
    uint tiles[];
};
const uint WHOLE_IMAGE = 0xFFFFFFFFu;

// The source has the target's size.
layout(binding = 7) uniform sampler2D u_BlurredImg;

out vec2 v_TexCoord;

void main()
{
    uint word = tiles[gl_VertexID / 6];
    vec2 corner = CORNERS[gl_VertexID % 6];
    vec2 tile = vec2(word & 0xFFFFu, word >> 16);
    // Tiles that overhang the image's edge are clipped there.
    v_TexCoord = word == WHOLE_IMAGE ? corner : (tile + corner) * TILE_SIZE / vec2(textureSize(u_BlurredImg, 0));
    gl_Position = vec4(v_TexCoord * 2.0 - 1.0, 0.0, 1.0);
}
