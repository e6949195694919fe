// KHR_materials_sheen: the back-scattering of velvet-like micro-fibres, the "Charlie"
// distribution and visibility of Conty and Kulla (2017), over the surface below it. What
// lies below is scaled by what the sheen takes, 1 - max(colour) x E(NoV), E being the
// sheen's directional albedo, which the split-sum table holds in its third channel
// (SplitSum.comp). The environment's sheen is its irradiance times that albedo: the
// lobe is wide enough that the prefiltered radiance of a rough GGX surface would add
// little. Expects Pbr.glsl.

#ifdef MATERIAL_HAS_SHEEN_COLOR_MAP
layout(binding = 16) uniform sampler2D u_SheenColorMap;
#endif
#ifdef MATERIAL_HAS_SHEEN_ROUGHNESS_MAP
layout(binding = 17) uniform sampler2D u_SheenRoughnessMap;
#endif

#include "SheenBrdf.glsl"

void describeSheen(inout Surface surface)
{
    vec3 color = material.sheenColorFactor;
#ifdef MATERIAL_HAS_SHEEN_COLOR_MAP
    color *= toLinear(texture(u_SheenColorMap, mapUv(SHEEN_COLOR_UV)).rgb);
#endif
    float perceptualRoughness = material.sheenRoughness;
#ifdef MATERIAL_HAS_SHEEN_ROUGHNESS_MAP
    perceptualRoughness *= texture(u_SheenRoughnessMap, mapUv(SHEEN_ROUGHNESS_UV)).a;
#endif
    perceptualRoughness = clamp(perceptualRoughness, MIN_PERCEPTUAL_ROUGHNESS, 1.0);
    float NoV = clamp(dot(surface.normal, surface.toEye), 1e-4, 1.0);
    float albedo = texture(u_SplitSumTable, vec2(NoV, perceptualRoughness)).b;
    surface.sheenColor = color;
    surface.sheenRoughness = perceptualRoughness * perceptualRoughness;
    surface.sheenAlbedo = color * albedo;
    surface.sheenBelow = 1.0 - maxComponent(color) * albedo;
}

// The sheen's reflection of one light, scaled like cookTorrance.
vec3 sheenLight(vec3 lightColor, vec3 toLight, Surface surface)
{
    float NoL = max(dot(surface.normal, toLight), 0.0);
    float NoV = max(dot(surface.normal, surface.toEye), 1e-4);
    vec3 halfway = safeNormalize(toLight + surface.toEye);
    float NoH = max(dot(surface.normal, halfway), 0.0);
    float brdf = D_Charlie(NoH, surface.sheenRoughness) * V_Charlie(NoV, NoL, surface.sheenRoughness);
    return lightColor * (PI * NoL * brdf) * surface.sheenColor;
}

vec3 sheenEnvironment(Surface surface)
{
    return surface.occlusion * surface.sheenAlbedo * surfaceIrradiance(surface.normal);
}
