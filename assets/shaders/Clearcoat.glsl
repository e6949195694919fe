// KHR_materials_clearcoat: a clear dielectric coat (index 1.5, f0 0.04) over the whole
// surface below it, emission included. The coat reflects with its own roughness about
// its own normal (the geometry's, or its own normal map's), and what lies below is
// darkened by the coat's Fresnel reflectance seen from the eye:
//     coated = below x (1 - factor x F(NoV)) + factor x coat BRDF.
// Expects Pbr.glsl.

#ifdef MATERIAL_HAS_CLEARCOAT_MAP
layout(binding = 13) uniform sampler2D u_ClearcoatMap;
#endif
#ifdef MATERIAL_HAS_CLEARCOAT_ROUGHNESS_MAP
layout(binding = 14) uniform sampler2D u_ClearcoatRoughnessMap;
#endif
#ifdef MATERIAL_HAS_CLEARCOAT_NORMAL_MAP
layout(binding = 15) uniform sampler2D u_ClearcoatNormalMap;
#endif

const float COAT_F0 = 0.04;

// `geometricNormal`: the surface's normal before the base normal map, facing the viewer.
void describeClearcoat(inout Surface surface, vec3 geometricNormal)
{
    float factor = material.clearcoatFactor;
#ifdef MATERIAL_HAS_CLEARCOAT_MAP
    factor *= texture(u_ClearcoatMap, mapUv(CLEARCOAT_UV)).r;
#endif
    float perceptualRoughness = material.clearcoatRoughness;
#ifdef MATERIAL_HAS_CLEARCOAT_ROUGHNESS_MAP
    perceptualRoughness *= texture(u_ClearcoatRoughnessMap, mapUv(CLEARCOAT_ROUGHNESS_UV)).g;
#endif
    perceptualRoughness = clamp(perceptualRoughness, MIN_PERCEPTUAL_ROUGHNESS, 1.0);
#ifdef MATERIAL_HAS_CLEARCOAT_NORMAL_MAP
    surface.coatNormal = mappedNormal(u_ClearcoatNormalMap, CLEARCOAT_NORMAL_UV, material.clearcoatNormalScale,
                                      geometricNormal);
#else
    surface.coatNormal = geometricNormal;
#endif
    surface.coatFactor = clamp(factor, 0.0, 1.0);
    surface.coatPerceptualRoughness = perceptualRoughness;
    surface.coatRoughness = perceptualRoughness * perceptualRoughness;
    float NoV = clamp(dot(surface.coatNormal, surface.toEye), 1e-4, 1.0);
    surface.coatBelow = 1.0 - surface.coatFactor * F_Schlick(vec3(COAT_F0), NoV).x;
    surface.coatDfg = splitSum(NoV, perceptualRoughness);
}

// The coat's specular reflection of one light, scaled like cookTorrance.
vec3 clearcoatLight(vec3 lightColor, vec3 toLight, Surface surface)
{
    vec3 n = surface.coatNormal;
    float NoL = max(dot(n, toLight), 0.0);
    vec3 halfway = safeNormalize(toLight + surface.toEye);
    float NoV = max(dot(n, surface.toEye), 1e-4);
    float NoH = max(dot(n, halfway), 0.0);
    float LoH = max(dot(toLight, halfway), 0.0);
    float a = surface.coatRoughness;
    vec3 F = F_Schlick(vec3(COAT_F0), LoH);
    vec3 specular = D_GGX(NoH, a) * V_SmithGGXCorrelated(NoV, NoL, a) * F;
    return lightColor * (PI * NoL * surface.coatFactor) * specular;
}

// The environment mirrored by the coat, by the split sum.
vec3 clearcoatEnvironment(Surface surface)
{
    vec3 reflected = reflect(-surface.toEye, surface.coatNormal);
    vec3 radiance = reflectedRadiance(reflected, surface.coatPerceptualRoughness);
    float reflectance = COAT_F0 * surface.coatDfg.x + surface.coatDfg.y;
    return surface.occlusion * surface.coatFactor * reflectance * radiance;
}
