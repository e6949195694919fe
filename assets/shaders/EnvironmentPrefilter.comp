#version 430 core

// One mip level of the environment's specular cube map: the base cube map reflected by
// a GGX lobe of the level's roughness, seen head on (normal = view = reflection, the
// split sum's assumption). Each sample reads the base at the mip level whose texels
// span the solid angle the sample stands for, so few samples give a smooth result.

#include "CubeDirection.glsl"
#include "GgxSampling.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0) uniform samplerCube u_Base;
layout(binding = 0, rgba32f) uniform writeonly imageCube u_Level;

uniform float u_Size;
uniform float u_BaseSize;
uniform float u_Roughness;
uniform int u_SampleCount;

void main()
{
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    int face = int(gl_GlobalInvocationID.z);
    if (texel.x >= int(u_Size) || texel.y >= int(u_Size))
        return;
    vec3 n = cubeDirection(vec2(texel) + 0.5, face, u_Size);
    float a = u_Roughness * u_Roughness;
    float texelSolidAngle = 4.0 * PI / (6.0 * u_BaseSize * u_BaseSize);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int i = 0; i < u_SampleCount; ++i) {
        vec3 h = importanceSampleGGX(hammersley(uint(i), uint(u_SampleCount)), n, a);
        vec3 l = 2.0 * dot(n, h) * h - n;
        float NoL = dot(n, l);
        if (NoL <= 0.0)
            continue;
        float NoH = max(dot(n, h), 0.0);
        // With n = v the sample's density over directions is D / 4.
        float pdf = D_GGX(NoH, a) * 0.25;
        float sampleSolidAngle = 1.0 / (float(u_SampleCount) * pdf + 1e-6);
        // The level whose texels span the sample's solid angle, with no further blur:
        // measured against a path tracer, the customary extra level blurs rough
        // reflections of a small sun too far.
        float level = max(0.5 * log2(sampleSolidAngle / texelSolidAngle), 0.0);
        sum += textureLod(u_Base, l, level).rgb * NoL;
        weight += NoL;
    }
    imageStore(u_Level, ivec3(texel, face), vec4(sum / max(weight, 1e-6), 1.0));
}
