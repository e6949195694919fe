// The metallic-roughness model as glTF defines it: what a material's factors, maps and
// vertex colour make of a surface, and how a light and the environment light it.
// Expects PhysicallyBased.frag's Material and Surface, and LitInputs.glsl.

#include "Brdf.glsl"
#include "MapUv.glsl"

// Maps on fixed units (Material::applyToShader); a map's sampler is read only by the
// variants of materials that have that map. Colour maps are display-encoded.
layout(binding = 0) uniform sampler2D u_BaseColorMap;
layout(binding = 1) uniform sampler2D u_MetallicRoughnessMap;
layout(binding = 2) uniform sampler2D u_NormalMap;
layout(binding = 3) uniform sampler2D u_OcclusionMap;
layout(binding = 4) uniform sampler2D u_EmissiveMap;

// Dielectrics reflect 4 % head on (an index of refraction of 1.5), and all at grazing
// angles unless KHR_materials_specular weakens them (F90).
const float DIELECTRIC_F0 = 0.04;
#ifdef MATERIAL_HAS_IOR
#define IOR material.ior
#else
#define IOR 1.5
#endif
#ifdef MATERIAL_HAS_SPECULAR
#define F90 surface.f90
#else
#define F90 1.0
#endif
// Below this a GGX highlight is thinner than a pixel and a half float holds it badly.
const float MIN_PERCEPTUAL_ROUGHNESS = 0.045;

#ifdef HAS_TANGENTS
// A tangent-space normal map's normal, read through the UVs of map `uvMap` (MapUv.glsl),
// in the frame of `normal` (which faces the viewer) and the interpolated tangent, its x
// and y scaled by `scale`. The tangent follows the mesh's +u and the bitangent its +v;
// the texel's x and y follow the map's, which a UV transform may have turned.
vec3 mappedNormal(sampler2D map, int uvMap, float scale, vec3 normal)
{
    vec3 inTangentSpace = texture(map, mapUv(uvMap)).xyz * 2.0 - 1.0;
    inTangentSpace.xy = mapAxes(uvMap) * (inTangentSpace.xy * scale);
    vec3 tangent = fragmentIn.tangent.xyz;
    tangent = safeNormalize(tangent - normal * dot(normal, tangent));
    vec3 bitangent = cross(normal, tangent) * (fragmentIn.tangent.w < 0.0 ? -1.0 : 1.0);
    return safeNormalize(mat3(tangent, bitangent, normal) * inTangentSpace);
}
#endif

// Linear RGBA: factor x map x vertex colour.
vec4 baseColor()
{
    vec4 base = vec4(material.baseColor, material.baseAlpha) * fragmentIn.color;
#ifdef MATERIAL_HAS_BASE_COLOR_MAP
    vec4 texel = texture(u_BaseColorMap, mapUv(BASE_COLOR_UV));
    base *= vec4(toLinear(texel.rgb), texel.a);
#endif
    return base;
}

#if defined(MATERIAL_HAS_IOR) || defined(MATERIAL_HAS_SPECULAR)
#include "DielectricSpecular.glsl"
#endif

void describePbrMaterial(inout Surface surface)
{
    vec4 base = baseColor();
    float metallic = material.metallic;
    float perceptualRoughness = material.roughness;
#ifdef MATERIAL_HAS_METALLIC_ROUGHNESS_MAP
    vec4 metalRough = texture(u_MetallicRoughnessMap, mapUv(METALLIC_ROUGHNESS_UV));
    metallic *= metalRough.b;
    perceptualRoughness *= metalRough.g;
#endif
    metallic = clamp(metallic, 0.0, 1.0);
    perceptualRoughness = clamp(perceptualRoughness, MIN_PERCEPTUAL_ROUGHNESS, 1.0);
#ifdef MATERIAL_HAS_NORMAL_MAP
    surface.normal = mappedNormal(u_NormalMap, NORMAL_UV, material.normalScale, surface.normal);
#endif
    surface.albedo = base.rgb * (1.0 - metallic);
    surface.alpha = base.a;
#if defined(MATERIAL_HAS_IOR) || defined(MATERIAL_HAS_SPECULAR)
    describeDielectric(surface, base.rgb, metallic);
#else
    surface.f0 = mix(vec3(DIELECTRIC_F0), base.rgb, metallic);
#endif
    surface.perceptualRoughness = perceptualRoughness;
    surface.roughness = perceptualRoughness * perceptualRoughness;
    surface.occlusion = 1.0;
#ifdef MATERIAL_HAS_OCCLUSION_MAP
    surface.occlusion += material.occlusionStrength * (texture(u_OcclusionMap, mapUv(OCCLUSION_UV)).r - 1.0);
#endif
    surface.emission = material.linearEmission;
#ifdef MATERIAL_HAS_EMISSIVE_MAP
    surface.emission *= toLinear(texture(u_EmissiveMap, mapUv(EMISSIVE_UV)).rgb);
#endif
    // Read once for the lights and the environment alike.
    surface.dfg = splitSum(clamp(dot(surface.normal, surface.toEye), 1e-4, 1.0), perceptualRoughness);
}

// Light of colour `lightColor` arriving from `toLight`, reflected to the eye. Scaled by
// pi, so that a white Lambertian surface facing a light shows the light's colour, as a
// Phong material with diffuse factor 1 does. The diffuse part keeps what the specular
// reflection does not take (1 - F).
vec3 cookTorrance(vec3 lightColor, vec3 toLight, Surface surface)
{
    float NoL = max(dot(surface.normal, toLight), 0.0);
    vec3 halfway = safeNormalize(toLight + surface.toEye);
    float NoV = max(dot(surface.normal, surface.toEye), 1e-4);
    float NoH = max(dot(surface.normal, halfway), 0.0);
    float LoH = max(dot(toLight, halfway), 0.0);
#ifdef MATERIAL_HAS_SPECULAR
    vec3 F = F_Schlick(surface.f0, surface.f90, LoH);
    // The diffuse base keeps what the strongest channel of the reflection leaves.
    vec3 diffuseShare = vec3(1.0 - maxComponent(F));
#else
    vec3 F = F_Schlick(surface.f0, LoH);
    vec3 diffuseShare = 1.0 - F;
#endif
    vec3 specular = D_GGX(NoH, surface.roughness) * V_SmithGGXCorrelated(NoV, NoL, surface.roughness) * F;
    // Multiple scattering between microfacets, which the single-scattering terms lose:
    // the split-sum table tells how much (Fdez-Aguera's approximation).
    specular *= 1.0 + surface.f0 * (1.0 / max(surface.dfg.x + surface.dfg.y, 1e-4) - 1.0);
    vec3 diffuse = surface.albedo * Fd_Lambert() * diffuseShare;
    return lightColor * (PI * NoL) * (diffuse + specular);
}

// The environment's light on the surface, by the split sum: the prefiltered radiance
// times the BRDF's integral for specular, the irradiance for diffuse, with the energy
// of multiple scattering given back (Fdez-Aguera), so that a white surface under a
// uniform white environment shows white whatever its roughness.
vec3 environmentLight(Surface surface)
{
    float NoV = clamp(dot(surface.normal, surface.toEye), 1e-4, 1.0);
    vec2 dfg = surface.dfg;
    vec3 fresnelRough = max(vec3(F90 * (1.0 - surface.perceptualRoughness)), surface.f0) - surface.f0;
    vec3 kS = surface.f0 + fresnelRough * schlickWeight(NoV);
    vec3 singleScattered = kS * dfg.x + F90 * dfg.y;
    float multiScattered = 1.0 - (dfg.x + dfg.y);
    vec3 averageF = surface.f0 + (1.0 - surface.f0) / 21.0;
    vec3 multiple = multiScattered * singleScattered * averageF / (1.0 - averageF * multiScattered);
    vec3 diffuse = surface.albedo * (1.0 - singleScattered - multiple);
    vec3 reflected = dominantDirection(surface.normal, reflect(-surface.toEye, surface.normal), surface.roughness);
    vec3 irradiance = surfaceIrradiance(surface.normal);
    vec3 radiance = reflectedRadiance(reflected, surface.perceptualRoughness);
    return surface.occlusion * ((multiple + diffuse) * irradiance + singleScattered * radiance);
}
