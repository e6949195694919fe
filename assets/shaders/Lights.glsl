// The scene's lights, as both lit programs receive them: one directional light (the sun,
// with shadows), point lights and spot lights. A light of colour c shows a white matte
// surface that faces it as c. Expects the program's Surface (with position and normal),
// and `shadeLight`, its model's response to one light: vec3 shadeLight(vec3 lightColor,
// vec3 toLight, Surface surface). A program that lights the environment's sun as a light
// of its own rather than through the environment's irradiance defines
// ENVIRONMENT_SUN_AS_LIGHT first.

struct DirLight {
    vec3 color;
    // The way the light travels, world space.
    vec3 direction;
    // Where the shadow map is rendered from, looking at the world origin.
    vec3 position;
    // The light is the environment's own sun, which its irradiance holds already:
    // `color` is that sun's. Either the sun's shadow darkens its share of the
    // irradiance, or (ENVIRONMENT_SUN_AS_LIGHT) the share is left out and the sun lights
    // as this light (see environmentSunLeftOut).
    bool isEnvironmentSun;
};

struct PointLight {
    vec3 color;
    vec3 position;
    // Constant, linear and quadratic terms: 1 / (c + l d + q d^2) at distance d.
    vec3 attenuation;
    // 1 / the light's range, or 0 for a light without one: within its range the light
    // fades smoothly to nothing, and beyond it lights nothing.
    float inverseRange;
};

struct SpotLight {
    vec3 color;
    vec3 position;
    vec3 attenuation;
    float inverseRange;
    vec3 direction;
    // Cosines of the cone half-angles: full light inside, none outside, and between the
    // two the square of the way from the outer cosine to the inner.
    float innerAngle;
    float outerAngle;
};

uniform DirLight dirL;
uniform PointLight pointL[MAX_POINT_LIGHTS];
uniform SpotLight spotL[MAX_SPOT_LIGHTS];
uniform int NR_POINT_LIGHTS;
uniform int NR_SPOT_LIGHTS;

// The range's window, 1 - (d / range)^4 clamped to [0, 1], brings the light to nothing at
// its range; 1 everywhere for a light without one.
float attenuation(vec3 terms, float inverseRange, float distanceToLight)
{
    float d = distanceToLight;
    float reach = d * inverseRange;
    reach *= reach;
    float window = clamp(1.0 - reach * reach, 0.0, 1.0);
    return window / max(terms.x + terms.y * d + terms.z * d * d, 1e-4);
}

// The share of a spot light's cone at `cosine` from its axis.
float coneShare(float cosine, float innerAngle, float outerAngle)
{
    float inside = clamp((cosine - outerAngle) / max(innerAngle - outerAngle, 1e-4), 0.0, 1.0);
    return inside * inside;
}

#include "Shadow.glsl"

// The environment's sun lights through the irradiance, where its shadow is looked up
// once, unless it lights as a light.
vec3 sunLight(Surface surface)
{
#ifndef ENVIRONMENT_SUN_AS_LIGHT
    if (dirL.isEnvironmentSun)
        return vec3(0.0);
#endif
    vec3 lit = shadeLight(dirL.color, safeNormalize(-dirL.direction), surface);
    return lit * (1.0 - shadow(surface.normal));
}

// The share of the environment's sun that the irradiance on a surface facing `normal`
// leaves out: what its shadow hides, or all of it when it lights as a light; 0 unless the
// scene's sun is the environment's.
float environmentSunLeftOut(vec3 normal)
{
#ifdef ENVIRONMENT_SUN_AS_LIGHT
    return dirL.isEnvironmentSun ? 1.0 : 0.0;
#else
    return dirL.isEnvironmentSun ? shadow(normal) : 0.0;
#endif
}

vec3 pointLight(PointLight light, Surface surface)
{
    vec3 offset = light.position - surface.position;
    vec3 lit = shadeLight(light.color, safeNormalize(offset), surface);
    return lit * attenuation(light.attenuation, light.inverseRange, length(offset));
}

vec3 spotLight(SpotLight light, Surface surface)
{
    vec3 offset = light.position - surface.position;
    vec3 toLight = safeNormalize(offset);
    float cosine = dot(-toLight, safeNormalize(light.direction));
    vec3 lit = shadeLight(light.color, toLight, surface);
    return lit * attenuation(light.attenuation, light.inverseRange, length(offset)) *
           coneShare(cosine, light.innerAngle, light.outerAngle);
}

#ifdef VARIANT
// The counts are constants: the loops unroll into straight-line code, one light after
// another, and a count of 0 leaves no code at all.
vec3 localLights(Surface surface)
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < POINT_LIGHT_COUNT; ++i)
        sum += pointLight(pointL[i], surface);
    for (int i = 0; i < SPOT_LIGHT_COUNT; ++i)
        sum += spotLight(spotL[i], surface);
    return sum;
}
#else
// Point lights, then spot lights, in one loop: a spot light is a point light seen
// through a cone, and one loop body is all that runs when there are no spot lights.
vec3 localLights(Surface surface)
{
    int pointCount = min(NR_POINT_LIGHTS, MAX_POINT_LIGHTS);
    int lightCount = pointCount + min(NR_SPOT_LIGHTS, MAX_SPOT_LIGHTS);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < lightCount; ++i) {
        bool spot = i >= pointCount;
        PointLight point = pointL[min(i, MAX_POINT_LIGHTS - 1)];
        SpotLight cone = spotL[clamp(i - pointCount, 0, MAX_SPOT_LIGHTS - 1)];
        vec3 color = spot ? cone.color : point.color;
        vec3 offset = (spot ? cone.position : point.position) - surface.position;
        vec3 terms = spot ? cone.attenuation : point.attenuation;
        float inverseRange = spot ? cone.inverseRange : point.inverseRange;

        vec3 toLight = safeNormalize(offset);
        float cosine = dot(-toLight, safeNormalize(cone.direction));
        float share = spot ? coneShare(cosine, cone.innerAngle, cone.outerAngle) : 1.0;
        vec3 lit = shadeLight(color, toLight, surface);
        sum += lit * attenuation(terms, inverseRange, length(offset)) * share;
    }
    return sum;
}
#endif
