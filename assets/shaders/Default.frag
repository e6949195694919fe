#version 430 core

// The lit scene: Blinn-Phong materials, or metallic-roughness ones (Cook-Torrance, see
// Pbr.glsl), lit by one directional light (the sun, with shadows), point lights and
// spot lights, plus sky reflection and refraction or light from the environment.
// Colours are linear and unclamped (HDR): post-processing tone maps and encodes them
// for the display.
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
// REFLECTIVE, REFRACTIVE, EMISSIVE), POINT_LIGHT_COUNT and SPOT_LIGHT_COUNT set, and
// SHININESS set when the material's shininess is a whole number from 1 to 1023, so
// that each runs straight-line code for what it draws and nothing else; and one with
// DEPTH_ONLY for the depth pre-pass that lets each pixel be shaded once. A
// metallic-roughness material is a variant of its own (MATERIAL_METALLIC_ROUGHNESS,
// MATERIAL_HAS_<map>_MAP, ALPHA_MASK, ALPHA_BLEND, USE_IBL); the general program draws
// the Phong model alone. USE_IBL on a Phong variant (a scene without a sky) takes its
// ambient light and reflections from the environment light.
//
// Lights are in one unit for both models: a light of colour c shows a white matte
// surface that faces it as c.

const int MAX_POINT_LIGHTS = 8;
const int MAX_SPOT_LIGHTS = 8;
// Images and authored colours are display-encoded; lighting works on linear values.
const float GAMMA = 2.2;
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
    // `color` and `emission` decoded to linear once per draw, for the variants; for a
    // metallic-roughness material the emission is its factor times its strength.
    vec3 linearColor;
    vec3 linearEmission;
    // Fragments below it are discarded (ALPHA_MASK).
    float alphaCutoff;
    // The metallic-roughness factors, linear; the maps multiply them.
    vec3 baseColor;
    float baseAlpha;
    float metallic;
    float roughness;
    float normalScale;
    float occlusionStrength;
};

struct DirLight {
    vec3 color;
    // The way the light travels, world space.
    vec3 direction;
    // Where the shadow map is rendered from, looking at the world origin.
    vec3 position;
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

struct Controls {
    // A colour blooms when its dot product with this exceeds 1.
    vec3 bloomThreshold;
};

in VertexData {
    vec3 worldPosition;
    vec3 normal;
    vec2 texCoord;
    // Texel coordinates and depth in the shadow map, and the surface's depth slope per
    // texel; see Default.vert.
    vec3 shadowTexel;
    vec2 shadowSlope;
    // Linear RGBA, multiplying the material's colour.
    vec4 color;
#ifdef MATERIAL_HAS_NORMAL_MAP
    vec4 tangent;
#elif defined(USE_IBL)
    vec3 irradianceEven;
    vec3 irradianceOdd;
#endif
} fragmentIn;

uniform Material material;
uniform DirLight dirL;
uniform PointLight pointL[MAX_POINT_LIGHTS];
uniform SpotLight spotL[MAX_SPOT_LIGHTS];
uniform int NR_POINT_LIGHTS;
uniform int NR_SPOT_LIGHTS;
uniform Controls controls;
uniform vec3 u_CameraPos;
layout(binding = 5) uniform samplerCube u_Skybox;
layout(binding = 7) uniform sampler2D u_DepthMap;
#if defined(USE_IBL) || defined(MATERIAL_METALLIC_ROUGHNESS)
#include "Environment.glsl"

// The environment's irradiance on the surface: from the vertices, whose bands the
// pixel only turns for a back face, unless a normal map varies the normal per pixel.
#ifdef MATERIAL_HAS_NORMAL_MAP
vec3 surfaceIrradiance(vec3 normal)
{
    return environmentIrradiance(normal);
}
#else
vec3 surfaceIrradiance(vec3 normal)
{
    vec3 odd = gl_FrontFacing ? fragmentIn.irradianceOdd : -fragmentIn.irradianceOdd;
    return max(fragmentIn.irradianceEven + odd, vec3(0.0));
}
#endif
#endif

layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 BrightColor;

struct Surface {
    vec3 position;
    vec3 normal;
    vec3 toEye;
    // The diffuse colour, linear (for a metal: black).
    vec3 albedo;
    // Scales the specular factor; 1 without textures.
    float specularMask;
    float alpha;
    // The metallic-roughness model's: reflectance head on, the perceptual roughness,
    // its GGX alpha (squared), how much environment light reaches the surface, and the
    // split sum's scale and bias for its view angle.
    vec3 f0;
    float perceptualRoughness;
    float roughness;
    float occlusion;
    vec3 emission;
    vec2 dfg;
};

// Zero instead of NaN for a zero vector (unset uniforms, degenerate normals).
vec3 safeNormalize(vec3 v)
{
    return v * inversesqrt(max(dot(v, v), 1e-30));
}

vec3 toLinear(vec3 encoded)
{
    return pow(encoded, vec3(GAMMA));
}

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

#ifdef MATERIAL_METALLIC_ROUGHNESS
#include "Pbr.glsl"
#define shadeLight cookTorrance
#else
#define shadeLight blinnPhong
#endif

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

vec3 sunLight(Surface surface)
{
    vec3 lit = shadeLight(dirL.color, safeNormalize(-dirL.direction), surface);
    return lit * (1.0 - shadow(surface));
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

// As MTL files mean it: the diffuse texture times the diffuse colour, so a white colour
// shows the texture unchanged and any other tints it. Without a specular map of its own
// a material's highlights follow its first texture's red channel (the specular sampler
// then reads unit 0), which for our materials is the diffuse texel already read.
// The vertex colour tints the result, and its alpha with the texture's makes the
// surface's (read for ALPHA_MASK and ALPHA_BLEND).
#if defined(MATERIAL_METALLIC_ROUGHNESS)
void describeMaterial(inout Surface surface)
{
    describePbrMaterial(surface);
}
#elif defined(VARIANT)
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
    vec3 normal = safeNormalize(fragmentIn.normal);
    surface.normal = gl_FrontFacing ? normal : -normal;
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
#if defined(MATERIAL_METALLIC_ROUGHNESS)
vec3 ambientLight(Surface surface)
{
    return environmentLight(surface);
}
#elif defined(USE_IBL)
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
#if !defined(MATERIAL_METALLIC_ROUGHNESS) && (!defined(VARIANT) || defined(REFLECTIVE) || defined(REFRACTIVE))
    color = skyEffects(color, surface);
#endif
#ifndef VARIANT
    color += toLinear(max(material.emission, vec3(0.0)));
#elif defined(MATERIAL_METALLIC_ROUGHNESS)
    color += surface.emission;
#elif defined(EMISSIVE)
    color += material.linearEmission;
#endif

#ifdef ALPHA_BLEND
    float alpha = surface.alpha;
#else
    float alpha = 1.0;
#endif
    FragColor = vec4(color, alpha);
    bool blooms = dot(color, controls.bloomThreshold) > 1.0;
    BrightColor = blooms ? FragColor : vec4(0.0, 0.0, 0.0, alpha);
}
#endif
