// KHR_materials_ior and KHR_materials_specular: the dielectric's reflectance head on
// from its index of refraction, f0 = ((ior - 1) / (ior + 1))^2 against air, tinted by
// the specular colour (clamped to 1) and scaled by the specular strength, which is also
// its reflectance at grazing angles. A metal keeps its base colour and full grazing
// reflectance. Expects Pbr.glsl's Surface, material and mapUv.

#ifdef MATERIAL_HAS_SPECULAR_MAP
layout(binding = 11) uniform sampler2D u_SpecularMap;
#endif
#ifdef MATERIAL_HAS_SPECULAR_COLOR_MAP
layout(binding = 12) uniform sampler2D u_SpecularColorMap;
#endif

// An index of 0 stands for an infinite one: the formula gives 1 there too.
float iorF0()
{
    float ratio = (IOR - 1.0) / (IOR + 1.0);
    return ratio * ratio;
}

void describeDielectric(inout Surface surface, vec3 base, float metallic)
{
    vec3 dielectricF0 = vec3(iorF0());
#ifdef MATERIAL_HAS_SPECULAR
    float strength = material.specularFactor;
#ifdef MATERIAL_HAS_SPECULAR_MAP
    strength *= texture(u_SpecularMap, mapUv(SPECULAR_UV)).a;
#endif
    vec3 tint = material.specularColorFactor;
#ifdef MATERIAL_HAS_SPECULAR_COLOR_MAP
    tint *= toLinear(texture(u_SpecularColorMap, mapUv(SPECULAR_COLOR_UV)).rgb);
#endif
    dielectricF0 = min(dielectricF0 * tint, vec3(1.0)) * strength;
    surface.f90 = mix(strength, 1.0, metallic);
#endif
    surface.f0 = mix(dielectricF0, base, metallic);
}
