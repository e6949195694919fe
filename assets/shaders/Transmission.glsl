// KHR_materials_transmission and KHR_materials_volume: the share of light that the
// surface does not reflect passes through it, tinted by the base colour, in place of
// its diffuse light. What lies behind is read from the copy of the opaque pass (with
// mip levels, SceneRenderer), blurred by the roughness as the index widens the
// refracted lobe: the level is roughness x clamp(2 ior - 2, 0, 1) of all levels. A thin
// surface (no volume) shows what lies straight behind; a volume refracts the view ray
// by its index, follows it for the thickness (scaled by the mesh's placement) and
// reads the screen where it leaves, attenuated over that distance by Beer-Lambert:
// the attenuation colour to the power distance / attenuation distance per channel.
// Lights are not seen through the surface. Expects Pbr.glsl and DielectricSpecular.glsl.

#ifdef MATERIAL_HAS_TRANSMISSION_MAP
layout(binding = 18) uniform sampler2D u_TransmissionMap;
#endif
#ifdef MATERIAL_HAS_THICKNESS_MAP
layout(binding = 19) uniform sampler2D u_ThicknessMap;
#endif
layout(binding = 20) uniform sampler2D u_TransmissionBackground;

uniform mat4 u_ViewMatrix;
uniform mat4 u_ProjectionMatrix;

// Before the diffuse albedo is given up for what passes through.
void describeTransmission(inout Surface surface)
{
    float share = material.transmissionFactor;
#ifdef MATERIAL_HAS_TRANSMISSION_MAP
    share *= texture(u_TransmissionMap, mapUv(TRANSMISSION_UV)).r;
#endif
    surface.transmission = clamp(share, 0.0, 1.0);
    surface.transmissionTint = surface.albedo;
    surface.albedo *= 1.0 - surface.transmission;
#ifdef MATERIAL_HAS_VOLUME
    float thickness = material.thicknessFactor;
#ifdef MATERIAL_HAS_THICKNESS_MAP
    thickness *= texture(u_ThicknessMap, mapUv(THICKNESS_UV)).g;
#endif
    surface.thickness = thickness * fragmentIn.modelScale;
#endif
}

#ifdef MATERIAL_HAS_VOLUME
// The share of light left after `distance` through the medium, per channel.
vec3 volumeTransmittance(float distance)
{
    vec3 perUnit = log(max(material.attenuationColor, vec3(1e-6))) / material.attenuationDistance;
    return exp(perUnit * distance);
}

vec3 refractedExit(Surface surface)
{
    float eta = IOR > 0.0 ? 1.0 / IOR : 0.0;
    vec3 refracted = safeNormalize(refract(-surface.toEye, surface.normal, eta));
    return surface.position + refracted * surface.thickness;
}
#endif

vec3 transmittedLight(Surface surface)
{
#ifdef MATERIAL_HAS_VOLUME
    vec3 exit = refractedExit(surface);
#else
    vec3 exit = surface.position;
#endif
    vec4 clip = u_ProjectionMatrix * u_ViewMatrix * vec4(exit, 1.0);
    vec2 onScreen = clip.xy / max(clip.w, 1e-6) * 0.5 + 0.5;
    float levels = float(textureQueryLevels(u_TransmissionBackground) - 1);
    float blur = surface.perceptualRoughness * clamp(IOR * 2.0 - 2.0, 0.0, 1.0);
    vec3 behind = textureLod(u_TransmissionBackground, onScreen, blur * levels).rgb;
#ifdef MATERIAL_HAS_VOLUME
    behind *= volumeTransmittance(length(exit - surface.position));
#endif
    vec3 reflected = surface.f0 * surface.dfg.x + F90 * surface.dfg.y;
    return surface.transmission * (1.0 - reflected) * behind * surface.transmissionTint;
}
