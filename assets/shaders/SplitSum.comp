#version 430 core

// The split sum's table: the specular BRDF (GGX, height-correlated Smith, Schlick)
// integrated over the hemisphere for a white light, as a scale (x) and a bias (y) of
// f0, by cosine of the view angle (s) and perceptual roughness (t) at texel centres;
// and in z the directional albedo of the "Charlie" sheen BRDF of that roughness, over
// directions spread evenly on the hemisphere (its lobe is wide).

#include "GgxSampling.glsl"
#include "SheenBrdf.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0, rgba16f) uniform writeonly image2D u_Table;

uniform float u_Size;
uniform int u_SampleCount;

// The integral of the sheen BRDF x NoL over the hemisphere, sampled with pdf 1 / (2 pi).
float sheenAlbedo(float NoV, float a, vec3 v)
{
    float sum = 0.0;
    for (int i = 0; i < u_SampleCount; ++i) {
        vec2 xi = hammersley(uint(i), uint(u_SampleCount));
        float phi = 2.0 * PI * xi.x;
        float NoL = xi.y;
        float sinTheta = sqrt(1.0 - NoL * NoL);
        vec3 l = vec3(sinTheta * cos(phi), sinTheta * sin(phi), NoL);
        vec3 h = normalize(v + l);
        sum += D_Charlie(h.z, a) * V_Charlie(NoV, NoL, a) * NoL;
    }
    return 2.0 * PI * sum / float(u_SampleCount);
}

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
    imageStore(u_Table, texel, vec4(sum / float(u_SampleCount), sheenAlbedo(NoV, a, v), 0.0));
}
