#version 430 core

// Lists, for each pass of the bloom's blur, the tiles of its bright image that the blur
// can have made non-zero by the end of that pass (see BloomTiles). One invocation per
// tile looks at every pixel of its tile, finds the first pass whose blur carries a lit
// pixel's light into each of the nine tiles around (its own among them), and lists that
// tile for that pass and every later one.

// BloomTiles::tileSize and BloomTiles::passes.
const int TILE_SIZE = 32;
const int PASSES = 10;
// How far each 9-tap pass carries light along its axis.
const int PASS_REACH = 4;
const uint ALL_PASSES = (1u << PASSES) - 1u;
const uint VERTICES_PER_TILE = 6u;
// In place of a tile: the whole image (GaussianBlur.vert).
const uint WHOLE_IMAGE = 0xFFFFFFFFu;

// A work group is one group of lanes of a renderer without a GPU, eight tiles side by
// side along the rows of tiles: it starts each group at a cost, and switches between
// its groups of lanes at every barrier, so it marks the same pixels in least time with
// few groups and no barrier.
layout(local_size_x = 8) in;

layout(binding = 7) uniform sampler2D u_Bright;

struct DrawCommand {
    uint vertexCount;
    uint instanceCount;
    uint firstVertex;
    uint baseInstance;
};

// Each pass's draw command, the tiles that have been looked at, then in `words` a mark
// per tile, row after row from the bottom left (bit p: listed for pass p), and the
// lists, which hold tiles as x in the low 16 bits and y in the high 16.
layout(std430, binding = 3) coherent buffer Tiles {
    DrawCommand commands[PASSES];
    uint finishedTiles;
    uint words[];
};
// Where in `words` the first pass's list begins, and how far each list lies from the
// one before.
uniform int u_Lists;
uniform int u_ListStride;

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

// How many passes along one axis carry light from the lit offsets `low` to `high` of a
// tile into the tile on `side` of it (-1 before, 1 after, 0 the tile itself).
int passesAlong(int side, int low, int high)
{
    if (side < 0)
        return low / PASS_REACH + 1;
    if (side > 0)
        return (TILE_SIZE - 1 - high) / PASS_REACH + 1;
    return 0;
}

// The first pass after which n passes along x and m along y have run: passes 0, 2, ...
// run along x, passes 1, 3, ... along y.
uint firstPassAfter(int n, int m)
{
    return uint(max(max(2 * n - 2, 2 * m - 1), 0));
}

// Lists `tile` for each of `passes` that has not listed it yet: its neighbours may
// reach a tile too, and in each pass the first to mark it lists it.
void list(ivec2 tile, uint passes, ivec2 across)
{
    int mark = tile.y * across.x + tile.x;
    uint fresh = passes & ~atomicOr(words[mark], passes);
    uint entry = uint(tile.x) | (uint(tile.y) << 16);
    for (int pass = 0; pass < PASSES; ++pass)
        if ((fresh & (1u << pass)) != 0u)
            words[u_Lists + pass * u_ListStride +
                  int(atomicAdd(commands[pass].vertexCount, VERTICES_PER_TILE) / VERTICES_PER_TILE)] = entry;
}

// Lists the tile at `neighbour` (numbered 3 * (dy + 1) + (dx + 1)) from `tile` for pass
// `first` and every later one, unless it lies outside the image.
void listNeighbour(ivec2 tile, int neighbour, uint first, ivec2 across)
{
    ivec2 around = tile + ivec2(neighbour % 3, neighbour / 3) - 1;
    if (any(lessThan(around, ivec2(0))) || any(greaterThanEqual(around, across)))
        return;
    list(around, ALL_PASSES & ~((1u << first) - 1u), across);
}

// The last tile's invocation to finish makes the whole image of each list of more than
// half the tiles: one quad costs less to draw than that many tiles.
void finish(ivec2 across)
{
    if (atomicAdd(finishedTiles, 1u) != uint(across.x * across.y) - 1u)
        return;
    for (int pass = 0; pass < PASSES; ++pass) {
        uint listed = atomicAdd(commands[pass].vertexCount, 0u) / VERTICES_PER_TILE;
        if (2u * listed <= uint(across.x * across.y))
            continue;
        commands[pass].vertexCount = VERTICES_PER_TILE;
        words[u_Lists + pass * u_ListStride] = WHOLE_IMAGE;
    }
}

void main()
{
    ivec2 size = textureSize(u_Bright, 0);
    ivec2 across = tilesAcross(size);
    int index = int(gl_GlobalInvocationID.x);
    if (index >= across.x * across.y)
        return;
    ivec2 tile = ivec2(index % across.x, index / across.x);

    // Per tile around (numbered as in listNeighbour), the first pass that carries light
    // from a lit pixel here into it; PASSES where none does.
    const uint NONE = uint(PASSES);
    uint firstPass[9] = uint[](NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE);
    for (int x = 0; x < TILE_SIZE; ++x) {
        // The lowest and the highest lit row of this column.
        int low = TILE_SIZE;
        int high = -1;
        for (int y = 0; y < TILE_SIZE; ++y) {
            ivec2 pixel = tile * TILE_SIZE + ivec2(x, y);
            if (all(lessThan(pixel, size)) && lit(texelFetch(u_Bright, pixel, 0).rgb)) {
                low = min(low, y);
                high = y;
            }
        }
        if (high < 0)
            continue;
        for (int neighbour = 0; neighbour < 9; ++neighbour) {
            ivec2 side = ivec2(neighbour % 3, neighbour / 3) - 1;
            uint first = firstPassAfter(passesAlong(side.x, x, x), passesAlong(side.y, low, high));
            firstPass[neighbour] = min(firstPass[neighbour], first);
        }
    }

    for (int neighbour = 0; neighbour < 9; ++neighbour)
        if (firstPass[neighbour] < uint(PASSES))
            listNeighbour(tile, neighbour, firstPass[neighbour], across);
    memoryBarrierBuffer();
    finish(across);
}
