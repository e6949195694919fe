#version 430 core

// The environment's diffuse irradiance as nine spherical harmonics: the base cube map
// (at a small mip level) projected onto bands 0 to 2, each texel weighted by the solid
// angle it spans, then convolved with the cosine lobe and divided by pi. One group of
// 64 invocations: each sums its share of texels, the first adds up the shares.

#include "CubeDirection.glsl"

layout(local_size_x = 64) in;

layout(binding = 0) uniform samplerCube u_Base;
uniform int u_Level;
uniform float u_Size;

// The same buffer is the lit program's "EnvironmentLight" uniform block.
layout(std430, binding = 1) buffer Irradiance {
    vec4 irradianceSH[9];
    vec4 prefilteredLevels;
};

const float PI = 3.14159265359;
const int GROUP = 64;

shared vec3 partial[GROUP][9];
shared float partialWeight[GROUP];

void basis(vec3 n, out float y[9])
{
    y[0] = 0.282095;
    y[1] = 0.488603 * n.y;
    y[2] = 0.488603 * n.z;
    y[3] = 0.488603 * n.x;
    y[4] = 1.092548 * n.x * n.y;
    y[5] = 1.092548 * n.y * n.z;
    y[6] = 0.315392 * (3.0 * n.z * n.z - 1.0);
    y[7] = 1.092548 * n.x * n.z;
    y[8] = 0.546274 * (n.x * n.x - n.y * n.y);
}

void main()
{
    uint self = gl_LocalInvocationID.x;
    int size = int(u_Size);
    int texels = size * size * 6;
    vec3 sum[9];
    for (int k = 0; k < 9; ++k)
        sum[k] = vec3(0.0);
    float weightSum = 0.0;
    for (int i = int(self); i < texels; i += GROUP) {
        int face = i / (size * size);
        ivec2 texel = ivec2(i % size, (i / size) % size);
        vec2 st = (vec2(texel) + 0.5) / u_Size * 2.0 - 1.0;
        // The solid angle a texel at (s, t) spans, up to a constant factor.
        float weight = pow(1.0 + dot(st, st), -1.5);
        vec3 direction = cubeDirection(vec2(texel) + 0.5, face, u_Size);
        vec3 radiance = textureLod(u_Base, direction, float(u_Level)).rgb;
        float y[9];
        basis(direction, y);
        for (int k = 0; k < 9; ++k)
            sum[k] += radiance * (y[k] * weight);
        weightSum += weight;
    }
    for (int k = 0; k < 9; ++k)
        partial[self][k] = sum[k];
    partialWeight[self] = weightSum;
    barrier();
    if (self != 0u)
        return;
    float totalWeight = 0.0;
    for (int j = 0; j < GROUP; ++j)
        totalWeight += partialWeight[j];
    // The weights add up to the sphere's 4 pi; the cosine lobe's bands are pi, 2 pi / 3
    // and pi / 4, divided by pi here.
    float toSolidAngle = 4.0 * PI / totalWeight;
    float band[9] = float[9](1.0, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.25, 0.25, 0.25, 0.25, 0.25);
    for (int k = 0; k < 9; ++k) {
        vec3 total = vec3(0.0);
        for (int j = 0; j < GROUP; ++j)
            total += partial[j][k];
        irradianceSH[k] = vec4(total * toSolidAngle * band[k], 0.0);
    }
}
