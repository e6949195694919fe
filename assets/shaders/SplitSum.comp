#version 430 core

// The split sum's table: the specular BRDF (GGX, height-correlated Smith, Schlick)
// integrated over the hemisphere for a white light, as a scale (x) and a bias (y) of
// f0, by cosine of the view angle (s) and perceptual roughness (t) at texel centres.

#include "GgxSampling.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0, rg16f) uniform writeonly image2D u_Table;

uniform float u_Size;
uniform int u_SampleCount;

void main()
{
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    float NoV = (float(texel.x) + 0.5) / u_Size;
    float perceptualRoughness = (float(texel.y) + 0.5) / u_Size;
    float a = perceptualRoughness * perceptualRoughness;
    vec3 v = vec3(sqrt(1.0 - NoV * NoV), 0.0, NoV);
    vec3 n = vec3(0.0, 0.0, 1.0);
    vec2 sum = vec2(0.0);
    for (int i = 0; i < u_SampleCount; ++i) {
        vec3 h = importanceSampleGGX(hammersley(uint(i), uint(u_SampleCount)), n, a);
        vec3 l = 2.0 * dot(v, h) * h - v;
        float NoL = l.z;
        float NoH = max(h.z, 0.0);
        float VoH = clamp(dot(v, h), 0.0, 1.0);
        if (NoL <= 0.0)
            continue;
        // BRDF x cosine / pdf, with pdf = D NoH / (4 VoH) and the F term split off.
        float visibility = V_SmithGGXCorrelated(NoV, NoL, a) * 4.0 * NoL * VoH / max(NoH, 1e-6);
        float fresnel = schlickWeight(VoH);
        sum += vec2(1.0 - fresnel, fresnel) * visibility;
    }
    imageStore(u_Table, texel, vec4(sum / float(u_SampleCount), 0.0, 0.0));
}
