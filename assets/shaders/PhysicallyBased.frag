#version 430 core

// The lit scene's metallic-roughness model as glTF defines it (Cook-Torrance, see
// Pbr.glsl), lit by the scene's lights (Lights.glsl) and its environment, with the
// material extensions as pieces that only the variants using them include: ior and
// specular (DielectricSpecular.glsl), transmission and volume (Transmission.glsl),
// sheen (Sheen.glsl) and clearcoat (Clearcoat.glsl), layered in that order from the
// bottom. An unlit material (MATERIAL_UNLIT) shows its base colour alone.
//
// The scene renderer builds variants with VARIANT, MATERIAL_METALLIC_ROUGHNESS and the
// features a material uses defined (MATERIAL_HAS_<map>_MAP, MATERIAL_HAS_<extension>,
// MATERIAL_HAS_UV_TRANSFORM, MATERIAL_HAS_TEXCOORD_1, ALPHA_MASK, ALPHA_BLEND, USE_IBL)
// and the light counts set (see Default.frag); its depth pre-pass is Default.frag's.

#define LIT_BY_ENVIRONMENT
#include "LitInputs.glsl"

struct Material {
    // Fragments below it are discarded (ALPHA_MASK).
    float alphaCutoff;
    // The metallic-roughness factors, linear; the maps multiply them. The emission is
    // the factor times its strength.
    vec3 baseColor;
    float baseAlpha;
    float metallic;
    float roughness;
    vec3 linearEmission;
    float normalScale;
    float occlusionStrength;
    // The extensions' factors; see PbrParameters.
    float ior;
    float specularFactor;
    vec3 specularColorFactor;
    float clearcoatFactor;
    float clearcoatRoughness;
    float clearcoatNormalScale;
    vec3 sheenColorFactor;
    float sheenRoughness;
    float transmissionFactor;
    float thicknessFactor;
    float attenuationDistance;
    vec3 attenuationColor;
};

uniform Material material;

struct Surface {
    vec3 position;
    // Facing the viewer, the normal map's when there is one.
    vec3 normal;
    vec3 toEye;
    // The diffuse colour, linear (for a metal: black).
    vec3 albedo;
    float alpha;
    // Reflectance head on, the perceptual roughness, its GGX alpha (squared), how much
    // environment light reaches the surface, and the split sum's scale and bias for its
    // view angle.
    vec3 f0;
    float perceptualRoughness;
    float roughness;
    float occlusion;
    vec3 emission;
    vec2 dfg;
#ifdef MATERIAL_HAS_SPECULAR
    // Reflectance at grazing angles.
    float f90;
#endif
#ifdef MATERIAL_HAS_TRANSMISSION
    // The share passing through, what tints it, and (volume) the way through.
    float transmission;
    vec3 transmissionTint;
    float thickness;
#endif
#ifdef MATERIAL_HAS_SHEEN
    vec3 sheenColor;
    float sheenRoughness;
    vec3 sheenAlbedo;
    // What the sheen leaves of the light below it.
    float sheenBelow;
#endif
#ifdef MATERIAL_HAS_CLEARCOAT
    vec3 coatNormal;
    float coatFactor;
    float coatPerceptualRoughness;
    float coatRoughness;
    vec2 coatDfg;
    // What the coat leaves of the light below it.
    float coatBelow;
#endif
};

#include "Pbr.glsl"
#ifdef MATERIAL_HAS_TRANSMISSION
#include "Transmission.glsl"
#endif
#ifdef MATERIAL_HAS_SHEEN
#include "Sheen.glsl"
#endif
#ifdef MATERIAL_HAS_CLEARCOAT
#include "Clearcoat.glsl"
#endif

// One light on the layers: the base, under the sheen, under the coat.
vec3 layeredLight(vec3 lightColor, vec3 toLight, Surface surface)
{
    vec3 lit = cookTorrance(lightColor, toLight, surface);
#ifdef MATERIAL_HAS_SHEEN
    lit = lit * surface.sheenBelow + sheenLight(lightColor, toLight, surface);
#endif
#ifdef MATERIAL_HAS_CLEARCOAT
    lit = lit * surface.coatBelow + clearcoatLight(lightColor, toLight, surface);
#endif
    return lit;
}

#define shadeLight layeredLight
#include "Lights.glsl"

Surface describeSurface()
{
    Surface surface;
    surface.position = fragmentIn.worldPosition;
    vec3 geometricNormal = facingNormal();
    surface.normal = geometricNormal;
    surface.toEye = safeNormalize(u_CameraPos - surface.position);
    describePbrMaterial(surface);
#ifdef MATERIAL_HAS_TRANSMISSION
    describeTransmission(surface);
#endif
#ifdef MATERIAL_HAS_SHEEN
    describeSheen(surface);
    surface.emission *= surface.sheenBelow;
#endif
#ifdef MATERIAL_HAS_CLEARCOAT
    describeClearcoat(surface, geometricNormal);
    surface.emission *= surface.coatBelow;
#endif
    return surface;
}

// The environment's light on the layers, and what the surface lets through.
vec3 layeredEnvironment(Surface surface)
{
    vec3 color = environmentLight(surface);
#ifdef MATERIAL_HAS_TRANSMISSION
    color += transmittedLight(surface);
#endif
#ifdef MATERIAL_HAS_SHEEN
    color = color * surface.sheenBelow + sheenEnvironment(surface);
#endif
#ifdef MATERIAL_HAS_CLEARCOAT
    color = color * surface.coatBelow + clearcoatEnvironment(surface);
#endif
    return color;
}

#ifdef ALPHA_BLEND
#define surfaceAlpha(alpha) (alpha)
#else
#define surfaceAlpha(alpha) 1.0
#endif

#ifdef MATERIAL_UNLIT
void main()
{
    vec4 base = baseColor();
#ifdef ALPHA_MASK
    if (base.a < material.alphaCutoff)
        discard;
#endif
    writeColor(base.rgb, surfaceAlpha(base.a));
}
#else
void main()
{
    Surface surface = describeSurface();
#ifdef ALPHA_MASK
    if (surface.alpha < material.alphaCutoff)
        discard;
#endif
    vec3 color = layeredEnvironment(surface);
    color += sunLight(surface);
    color += localLights(surface);
    color += surface.emission;
    writeColor(color, surfaceAlpha(surface.alpha));
}
#endif
