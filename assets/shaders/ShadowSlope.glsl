// How the depth of a surface's plane changes across a shadow map, per unit of the
// map's clip x and y, from the surface's world normal: the lit pass compares each texel
// of its filter with the surface's own depth there, not at the pixel.

// Surfaces steeper than this to the light (the tangent of the angle between normal and
// light) take this slope; nearer grazing they are in their own shadow anyway.
const float SHADOW_MAX_TANGENT = 10.0;

// The light's projection is orthographic, so its matrix is a rotation scaled per axis:
// a plane's normal in clip space is the world normal through the matrix divided by each
// axis' scale squared, and the plane's depth rises by -n.x / n.z per unit of x.
vec2 shadowSlope(mat4 lightViewProjection, vec3 worldNormal)
{
    mat3 light = mat3(lightViewProjection);
    mat3 rows = transpose(light);
    vec3 scaleSquared = vec3(dot(rows[0], rows[0]), dot(rows[1], rows[1]), dot(rows[2], rows[2]));
    vec3 n = light * worldNormal / max(scaleSquared, vec3(1e-20));
    // The steepest slope allowed, in clip units: the tangent times depth scale over x scale.
    float limit = SHADOW_MAX_TANGENT * sqrt(scaleSquared.z / max(scaleSquared.x, 1e-20));
    vec2 slope = -n.xy / (abs(n.z) > 1e-20 ? n.z : 1e-20);
    return clamp(slope, -limit, limit);
}
