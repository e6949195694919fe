// Sample directions for integrating against the GGX distribution, shared by the
// environment's precomputations.

#include "Brdf.glsl"

// Point i of n of the Hammersley set in the unit square.
vec2 hammersley(uint i, uint n)
{
    return vec2(float(i) / float(n), float(bitfieldReverse(i)) * 2.3283064365386963e-10);
}

// A half vector distributed as D_GGX(NoH, a) NoH about the normal `n`.
vec3 importanceSampleGGX(vec2 xi, vec3 n, float a)
{
    float phi = 2.0 * PI * xi.x;
    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
    float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
    vec3 h = vec3(sinTheta * cos(phi), sinTheta * sin(phi), cosTheta);
    vec3 up = abs(n.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(cross(up, n));
    vec3 bitangent = cross(n, tangent);
    return tangent * h.x + bitangent * h.y + n * h.z;
}
