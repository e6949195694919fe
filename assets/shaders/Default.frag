#version 430 core

// The lit scene's Phong model: Blinn-Phong materials lit by the scene's lights (see
// Lights.glsl) plus sky reflection and refraction or light from the environment.
// Metallic-roughness materials have a program of their own, PhysicallyBased.frag; both
// share their inputs, lights, shadow and environment through the pieces they include.
//
// Written for Mesa's llvmpipe, the renderer of machines without a GPU: it runs both
// sides of every branch for its group of pixels, and every loop at least once, so work
// is saved only by not writing it twice (one colour decode, one sky lookup, one loop
// over all lights), by moving it to the vertex stage or to the CPU, or by compiling
// only what a material uses.
//
// Built as is, this is the general program: a material's features and the light
// counts are read from uniforms at run time. The scene renderer builds variants with
// VARIANT defined, the features a material uses defined (TEXTURED, SPECULAR_MAP,
// REFLECTIVE, REFRACTIVE, EMISSIVE, ALPHA_MASK, ALPHA_BLEND), POINT_LIGHT_COUNT and
// SPOT_LIGHT_COUNT set, and SHININESS set when the material's shininess is a whole
// number from 1 to 1023, so that each runs straight-line code for what it draws and
// nothing else; and one with DEPTH_ONLY for the depth pre-pass that lets each pixel be
// shaded once. USE_IBL on a variant (a scene without a sky) takes its ambient light and
// reflections from the environment light.

#include "LitInputs.glsl"

// Sky-coloured light that reaches surfaces the lights do not: shadowed snow stays blue.
const vec3 AMBIENT_LIGHT = vec3(0.55, 0.65, 0.9);
// Air to ice.
const float REFRACTION_RATIO = 1.0 / 1.31;
// The share of light that ice mirrors head on: ((1.31 - 1) / (1.31 + 1))^2.
const float ICE_REFLECTANCE = 0.018;

struct Material {
    // Ambient, diffuse and specular factors.
    vec3 reflectionConstants;
    // Diffuse colour: multiplies the diffuse texture when there is one.
    vec3 color;
    // Light given off by the surface itself (MTL Ke), display-encoded like the colour.
    vec3 emission;
    // Shininess exponent.
    float alpha;
    // 0 or 1: whether the surface shows the sky seen through it or mirrored by it.
    float isRefractive;
    float isReflective;
    bool hasTexture;
    sampler2D textureDiffuse_2;
    sampler2D textureSpecular_2;
    // `color` and `emission` decoded to linear once per draw, for the variants.
    vec3 linearColor;
    vec3 linearEmission;
    // Fragments below it are discarded (ALPHA_MASK).
    float alphaCutoff;
    // ALPHA_BLEND: the view cosine below which the surface fades out to none edge-on;
    // 0 for no such fade.
    float grazingFade;
};

uniform Material material;

struct Surface {
    vec3 position;
    vec3 normal;
    vec3 toEye;
    // The diffuse colour, linear.
    vec3 albedo;
    // Scales the specular factor; 1 without textures.
    float specularMask;
    float alpha;
};

#ifdef SHININESS
// The material's shininess is a whole number here, known when compiling: the power is
// raised by squaring, the loop unrolls and the exponent's unset bits fold away, which
// leaves a few multiplications where pow takes a logarithm and an exponential.
float shininessPower(float base)
{
    float power = 1.0;
    for (int bit = 0; bit < 10; ++bit) {
        if ((SHININESS & (1 << bit)) != 0)
            power *= base;
        base *= base;
    }
    return power;
}
#else
float shininessPower(float base)
{
    return pow(base, max(material.alpha, 1.0));
}
#endif

vec3 blinnPhong(vec3 lightColor, vec3 toLight, Surface surface)
{
    float diffuse = max(dot(surface.normal, toLight), 0.0);
    vec3 halfway = safeNormalize(toLight + surface.toEye);
    float shine = shininessPower(max(dot(surface.normal, halfway), 0.0));
    float specular = diffuse > 0.0 ? shine : 0.0;
    vec3 k = material.reflectionConstants;
    return lightColor * (k.y * diffuse * surface.albedo + k.z * specular * surface.specularMask);
}

// The environment lights as ambient light (by the ambient factor); its sun, where the
// scene's sun stands for it, lights as the sun does (by the diffuse and specular ones).
#define shadeLight blinnPhong
#define ENVIRONMENT_SUN_AS_LIGHT
#include "Lights.glsl"

// As MTL files mean it: the diffuse texture times the diffuse colour, so a white colour
// shows the texture unchanged and any other tints it. Without a specular map of its own
// a material's highlights follow its first texture's red channel (the specular sampler
// then reads unit 0), which for our materials is the diffuse texel already read.
// The vertex colour tints the result, and its alpha with the texture's makes the
// surface's (read for ALPHA_MASK and ALPHA_BLEND).
#if defined(VARIANT)
void describeMaterial(inout Surface surface)
{
#ifdef TEXTURED
    vec4 texel = texture(material.textureDiffuse_2, fragmentIn.texCoord);
    surface.albedo = toLinear(texel.rgb * material.color) * fragmentIn.color.rgb;
    surface.alpha = texel.a * fragmentIn.color.a;
#ifdef SPECULAR_MAP
    surface.specularMask = texture(material.textureSpecular_2, fragmentIn.texCoord).r;
#else
    surface.specularMask = texel.r;
#endif
#else
    surface.albedo = material.linearColor * fragmentIn.color.rgb;
    surface.alpha = fragmentIn.color.a;
    surface.specularMask = 1.0;
#endif
}
#else
void describeMaterial(inout Surface surface)
{
    vec4 texel = texture(material.textureDiffuse_2, fragmentIn.texCoord);
    surface.albedo = toLinear(material.hasTexture ? texel.rgb * material.color : material.color) * fragmentIn.color.rgb;
    surface.alpha = (material.hasTexture ? texel.a : 1.0) * fragmentIn.color.a;
    surface.specularMask = 1.0;
    if (material.hasTexture)
        surface.specularMask = texture(material.textureSpecular_2, fragmentIn.texCoord).r;
}
#endif

Surface describeSurface()
{
    Surface surface;
    surface.position = fragmentIn.worldPosition;
    surface.normal = facingNormal();
    surface.toEye = safeNormalize(u_CameraPos - surface.position);
    describeMaterial(surface);
    return surface;
}

// The sky effect flags, 0 or 1: constants in a variant, so that what it does not use
// folds away.
#ifdef VARIANT
#ifdef REFRACTIVE
const float refractiveFlag = 1.0;
#else
const float refractiveFlag = 0.0;
#endif
#ifdef REFLECTIVE
const float reflectiveFlag = 1.0;
#else
const float reflectiveFlag = 0.0;
#endif
#else
#define refractiveFlag material.isRefractive
#define reflectiveFlag material.isReflective
#endif

// What the sky shows in `direction`; without a sky (USE_IBL on a Phong variant), the
// environment light's sharpest level.
#ifdef USE_IBL
vec3 skyLight(vec3 direction)
{
    return environmentRadiance(direction, 0.0);
}
#else
vec3 skyLight(vec3 direction)
{
    return toLinear(texture(u_Skybox, direction).rgb);
}
#endif

// A material mirrors the sky, shows it through itself, both, or neither (the flags are
// 0 or 1). With both, the mirrored share grows from the ice's head-on reflectance to all
// at grazing angles (Schlick's approximation of Fresnel's equations). In the general
// program both lookups run for every material all the same; one that is not used reads
// one fixed direction, whose texels then stay in the cache. A variant compiles only the
// lookups its material uses.
vec3 skyEffects(vec3 color, Surface surface)
{
    vec3 incident = -surface.toEye;
    float refractive = clamp(refractiveFlag, 0.0, 1.0);
    float reflective = clamp(reflectiveFlag, 0.0, 1.0);
    vec3 unused = vec3(1.0, 0.0, 0.0);
    vec3 through = refractive > 0.0 ? refract(incident, surface.normal, REFRACTION_RATIO) : unused;
    vec3 mirrored = reflective > 0.0 ? reflect(incident, surface.normal) : unused;
    float cosine = max(dot(surface.normal, surface.toEye), 0.0);
    float fresnel = ICE_REFLECTANCE + (1.0 - ICE_REFLECTANCE) * pow(1.0 - cosine, 5.0);
    float mirroredShare = reflective * (refractive > 0.0 ? fresnel : 1.0);
    color = mix(color, skyLight(through), refractive);
    return mix(color, skyLight(mirrored), mirroredShare);
}

#ifdef DEPTH_ONLY
// The depth pre-pass: the depth test does the work, and no colour is written.
void main()
{
}
#else
// Light that reaches every side: the environment's, or the fixed sky colour for Phong
// materials under a sky.
#if defined(USE_IBL)
vec3 ambientLight(Surface surface)
{
    return material.reflectionConstants.x * surfaceIrradiance(surface.normal) * surface.albedo;
}
#else
vec3 ambientLight(Surface surface)
{
    return material.reflectionConstants.x * AMBIENT_LIGHT * surface.albedo;
}
#endif

void main()
{
    Surface surface = describeSurface();
#ifdef ALPHA_MASK
    if (surface.alpha < material.alphaCutoff)
        discard;
#endif
    vec3 color = ambientLight(surface);
    color += sunLight(surface);
    color += localLights(surface);
#if !defined(VARIANT) || defined(REFLECTIVE) || defined(REFRACTIVE)
    color = skyEffects(color, surface);
#endif
#ifndef VARIANT
    color += toLinear(max(material.emission, vec3(0.0)));
#elif defined(EMISSIVE)
    color += material.linearEmission;
#endif

#ifdef ALPHA_BLEND
    float facing = dot(surface.normal, surface.toEye);
    float alpha = surface.alpha * (material.grazingFade > 0.0 ? smoothstep(0.0, material.grazingFade, facing) : 1.0);
#else
    float alpha = 1.0;
#endif
    writeColor(color, alpha);
}
#endif
