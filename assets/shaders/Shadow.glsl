// The sun's shadow, from the depth map and the position the vertex stage found in it
// (see Default.vert). Expects the lit program's Surface, dirL, u_DepthMap and fragmentIn.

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

// 1 in full shadow, 0 in full light. The edge is softened by the share of a 3 x 3 texel
// square around the sample that is shadowed, its border texels weighted by how much of
// them the square covers, so edges stay smooth instead of stepping texel by texel.
// Texels beyond the map read the depth texture's border (the far plane) and so are
// lit, as is anything beyond the far plane.
float shadow(Surface surface)
{
    // The map looks from the light's position at the origin.
    float facing = dot(surface.normal, safeNormalize(dirL.position));
    float turnedAway = 1.0 - smoothstep(0.0, SHADOW_TERMINATOR, facing);

    // Texel centres sit at whole numbers in `texel`; the square spans base - 1 .. base + 2.
    vec2 mapSize = vec2(textureSize(u_DepthMap, 0));
    vec3 receiver = fragmentIn.shadowTexel;
    vec2 slope = fragmentIn.shadowSlope;
    vec2 base = floor(receiver.xy);
    vec2 f = receiver.xy - base;
    float covered = gatheredShadow(base, mapSize, receiver, slope, vec2(1.0 - f.x, 1.0), vec2(1.0 - f.y, 1.0))
                  + gatheredShadow(base + vec2(2.0, 0.0), mapSize, receiver, slope, vec2(1.0, f.x), vec2(1.0 - f.y, 1.0))
                  + gatheredShadow(base + vec2(0.0, 2.0), mapSize, receiver, slope, vec2(1.0 - f.x, 1.0), vec2(1.0, f.y))
                  + gatheredShadow(base + vec2(2.0, 2.0), mapSize, receiver, slope, vec2(1.0, f.x), vec2(1.0, f.y));
    float fromCasters = receiver.z > 1.0 ? 0.0 : covered / 9.0;
    return max(fromCasters, turnedAway);
}
