#version 430 core

// Lists the tiles of the bloom's bright image that its blur can make non-zero (see
// BloomTiles): one work group per tile looks at every pixel of its tile, and each of
// the nine tiles (its own and its neighbours) that some lit pixel reaches is listed
// once, as six more vertices of the blur's draw command.

// BloomTiles::tileSize and BloomTiles::reach.
const int TILE_SIZE = 32;
const int REACH = 20;
// The work group is one row of the tile, and each invocation walks its column. On a
// renderer without a GPU a barrier switches between every group of lanes, so fewer and
// longer invocations mark the same pixels in less time.
const uint VERTICES_PER_TILE = 6u;
// In place of a tile: the whole image (GaussianBlur.vert).
const uint WHOLE_IMAGE = 0xFFFFFFFFu;

layout(local_size_x = 32) in;

layout(binding = 7) uniform sampler2D u_Bright;

// The blur's draw command, the work groups that have finished, then the listed tiles
// (x in the low 16 bits, y in the high 16), then one mark per tile, row after row from
// the bottom left.
layout(std430, binding = 3) coherent buffer Tiles {
    uint vertexCount;
    uint instanceCount;
    uint firstVertex;
    uint baseInstance;
    uint finishedGroups;
    uint tiles[];
};

// Bit 3 * (dy + 1) + (dx + 1) is set when a lit pixel here reaches the tile at
// (dx, dy) from this one.
shared uint reached;

// Which of the previous tile, this one and the next (bits 0, 1, 2) a pixel at
// `offset` inside its tile reaches along one axis.
uint reachAlong(int offset)
{
    return 2u | (offset < REACH ? 1u : 0u) | (offset >= TILE_SIZE - REACH ? 4u : 0u);
}

// The blur turns a neighbourhood of zeros into zero, of positive sign; any other bit
// pattern (a negative zero, a NaN) is light here.
bool lit(vec3 colour)
{
    return any(notEqual(floatBitsToUint(colour), uvec3(0u)));
}

ivec2 tilesAcross(ivec2 size)
{
    return (size + TILE_SIZE - 1) / TILE_SIZE;
}

// Lists the tile at `neighbour` (numbered as the bits of `reached`) from this one,
// unless it lies outside the image or is listed already.
void list(uint neighbour, ivec2 size)
{
    ivec2 across = tilesAcross(size);
    ivec2 tile = ivec2(gl_WorkGroupID.xy) + ivec2(neighbour % 3u, neighbour / 3u) - 1;
    if (any(lessThan(tile, ivec2(0))) || any(greaterThanEqual(tile, across)))
        return;
    uint tileCount = uint(across.x * across.y);
    // Its neighbours may reach a tile too: the first to mark it lists it.
    if (atomicOr(tiles[tileCount + uint(tile.y * across.x + tile.x)], 1u) != 0u)
        return;
    tiles[atomicAdd(vertexCount, VERTICES_PER_TILE) / VERTICES_PER_TILE] = uint(tile.x) | (uint(tile.y) << 16);
}

// The last work group to finish replaces a list of more than half the tiles with the
// whole image: one quad costs less to draw than that many tiles.
void finish(ivec2 size)
{
    uint groups = gl_NumWorkGroups.x * gl_NumWorkGroups.y;
    if (atomicAdd(finishedGroups, 1u) != groups - 1u)
        return;
    ivec2 across = tilesAcross(size);
    uint listed = atomicAdd(vertexCount, 0u) / VERTICES_PER_TILE;
    if (2u * listed <= uint(across.x * across.y))
        return;
    vertexCount = VERTICES_PER_TILE;
    tiles[0] = WHOLE_IMAGE;
}

void main()
{
    if (gl_LocalInvocationIndex == 0u)
        reached = 0u;
    barrier();

    ivec2 size = textureSize(u_Bright, 0);
    ivec2 origin = ivec2(gl_WorkGroupID.xy) * TILE_SIZE;
    int x = int(gl_LocalInvocationID.x);
    uint columns = reachAlong(x);
    uint reaches = 0u;
    for (int y = 0; y < TILE_SIZE; ++y) {
        ivec2 pixel = origin + ivec2(x, y);
        if (any(greaterThanEqual(pixel, size)) || !lit(texelFetch(u_Bright, pixel, 0).rgb))
            continue;
        uint rows = reachAlong(y);
        for (int row = 0; row < 3; ++row)
            if ((rows & (1u << row)) != 0u)
                reaches |= columns << (3 * row);
    }
    if (reaches != 0u)
        atomicOr(reached, reaches);
    barrier();

    if (gl_LocalInvocationIndex < 9u && (reached & (1u << gl_LocalInvocationIndex)) != 0u)
        list(gl_LocalInvocationIndex, size);
    memoryBarrierBuffer();
    barrier();
    if (gl_LocalInvocationIndex == 0u)
        finish(size);
}
