// The sun's shadow, from the depth map and the position the vertex stage found in it
// (see Default.vert), or with SHADOW_CASCADES from the cascade of the map that serves the
// fragment's view depth (see ShadowCascades). Expects the lit program's dirL, u_DepthMap
// and fragmentIn.

// The depth offset against rounding in the depth map and the curvature of round
// receivers, in map depth units (the light's near to far range is 0 to 1): 0.03 world units.
const float SHADOW_BIAS = 0.0006;
// Surfaces turned this little towards the shadow's light (cosine) or less fade into their
// own shadow, so that the terminator is soft and a surface never compares with its own
// back side.
const float SHADOW_TERMINATOR = 0.1;

// How much of the 2 x 2 texels that a gather at texel corner `corner` returns lies
// nearer the light than the receiver, each texel weighted by its column and row weight.
// Each texel is compared with the receiver's own depth at that texel's centre (its
// plane through `receiver`, rising by `slope` per texel), so a sloping surface never
// finds itself in front of itself, and no offset has to lift it off its casters.
// Gather order: x (column 0, row 1), y (column 1, row 1), z (column 1, row 0), w (column 0, row 0).
float gatheredShadow(vec2 corner, vec2 mapSize, vec3 receiver, vec2 slope, vec2 columns, vec2 rows)
{
    vec4 depths = textureGather(u_DepthMap, corner / mapSize);
    vec4 dx = vec4(corner.x - 1.0, corner.x, corner.x, corner.x - 1.0) - receiver.x;
    vec4 dy = vec4(corner.y, corner.y, corner.y - 1.0, corner.y - 1.0) - receiver.y;
    vec4 reference = receiver.z - SHADOW_BIAS + slope.x * dx + slope.y * dy;
    vec4 shadowed = vec4(greaterThan(reference, depths));
    vec4 weights = vec4(columns.x * rows.y, columns.y * rows.y, columns.y * rows.x, columns.x * rows.x);
    return dot(shadowed, weights);
}

// The share of a 3 x 3 texel square around `receiver` (texel centres at whole numbers,
// depth in z) that lies in shadow, its border texels weighted by how much of them the
// square covers, so edges stay smooth instead of stepping texel by texel.
float filteredShadow(vec3 receiver, vec2 slope, vec2 mapSize)
{
    // The square spans base - 1 .. base + 2.
    vec2 base = floor(receiver.xy);
    vec2 f = receiver.xy - base;
    float covered = gatheredShadow(base, mapSize, receiver, slope, vec2(1.0 - f.x, 1.0), vec2(1.0 - f.y, 1.0))
                  + gatheredShadow(base + vec2(2.0, 0.0), mapSize, receiver, slope, vec2(1.0, f.x), vec2(1.0 - f.y, 1.0))
                  + gatheredShadow(base + vec2(0.0, 2.0), mapSize, receiver, slope, vec2(1.0 - f.x, 1.0), vec2(1.0, f.y))
                  + gatheredShadow(base + vec2(2.0, 2.0), mapSize, receiver, slope, vec2(1.0, f.x), vec2(1.0, f.y));
    return receiver.z > 1.0 ? 0.0 : covered / 9.0;
}

#ifdef SHADOW_CASCADES
#include "ShadowSlope.glsl"

const int SHADOW_CASCADE_COUNT = 3;
// Each cascade's light view-projection; cascade i fills tile (i % 2, i / 2) of the map.
uniform mat4 u_CascadeClip[SHADOW_CASCADE_COUNT];
// The view depth where each cascade ends, and where it starts to blend into the next
// (the last one's shadow fades out over the same share).
uniform float u_CascadeFar[SHADOW_CASCADE_COUNT];
uniform float u_CascadeBlendFrom[SHADOW_CASCADE_COUNT];
// The camera's position and axis: view depth is the distance along it.
uniform vec3 u_CascadeEye;
uniform vec3 u_CascadeForward;

float cascadeShadow(int cascade, vec3 world, vec3 normal, vec2 mapSize)
{
    vec2 tile = mapSize * 0.5;
    vec2 origin = vec2(float(cascade % 2), float(cascade / 2)) * tile;
    vec3 inTile = (u_CascadeClip[cascade] * vec4(world, 1.0)).xyz * 0.5 + 0.5;
    vec3 receiver = vec3(inTile.xy * tile + origin - 0.5, inTile.z);
    vec2 slope = shadowSlope(u_CascadeClip[cascade], normal) / tile;
    return filteredShadow(receiver, slope, mapSize);
}

float shadowFromCasters(vec2 mapSize)
{
    vec3 world = fragmentIn.worldPosition;
    float depth = dot(world - u_CascadeEye, u_CascadeForward);
    int cascade = 0;
    while (cascade < SHADOW_CASCADE_COUNT - 1 && depth > u_CascadeFar[cascade])
        ++cascade;
    if (depth > u_CascadeFar[SHADOW_CASCADE_COUNT - 1])
        return 0.0;
    vec3 normal = safeNormalize(fragmentIn.normal);
    float own = cascadeShadow(cascade, world, normal, mapSize);
    float from = u_CascadeBlendFrom[cascade];
    if (depth <= from)
        return own;
    float toNext = (depth - from) / max(u_CascadeFar[cascade] - from, 1e-6);
    float next = cascade + 1 < SHADOW_CASCADE_COUNT ? cascadeShadow(cascade + 1, world, normal, mapSize) : 0.0;
    return mix(own, next, toNext);
}
#else
float shadowFromCasters(vec2 mapSize)
{
    return filteredShadow(fragmentIn.shadowTexel, fragmentIn.shadowSlope, mapSize);
}
#endif

// 1 in full shadow, 0 in full light. Texels beyond the map read the depth texture's
// border (the far plane) and so are lit, as is anything beyond the far plane. `normal`
// is the shaded surface's, facing the viewer.
float shadow(vec3 normal)
{
    // The map looks from the light's position at the origin.
    float facing = dot(normal, safeNormalize(dirL.position));
    float turnedAway = 1.0 - smoothstep(0.0, SHADOW_TERMINATOR, facing);
    vec2 mapSize = vec2(textureSize(u_DepthMap, 0));
    return max(shadowFromCasters(mapSize), turnedAway);
}
