#version 430 core

// Blinn-Phong lighting of the scene from one directional light (the sun, with shadows),
// point lights and spot lights, plus sky reflection and refraction. Colours are linear
// and unclamped (HDR): post-processing tone maps and encodes them for the display.

const int MAX_POINT_LIGHTS = 8;
const int MAX_SPOT_LIGHTS = 8;
// Images and authored colours are display-encoded; lighting works on linear values.
const float GAMMA = 2.2;
// Sky-coloured light that reaches surfaces the lights do not: shadowed snow stays blue.
const vec3 AMBIENT_LIGHT = vec3(0.55, 0.65, 0.9);
// Air to ice.
const float REFRACTION_RATIO = 1.0 / 1.31;
// Our models mark their light sources (lamp glass, lit windows) with a specular factor
// of 1 or more; they give off their own colour this many times over, enough to bloom.
const float EMISSION = 2.5;

struct Material {
    // Ambient, diffuse and specular factors.
    vec3 reflectionConstants;
    vec3 color;
    // Shininess exponent.
    float alpha;
    // 0 or 1: how much of the sky seen through or mirrored by the surface replaces its colour.
    float isRefractive;
    float isReflective;
    bool hasTexture;
    sampler2D textureDiffuse_2;
    sampler2D textureSpecular_2;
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
};

struct SpotLight {
    vec3 color;
    vec3 position;
    vec3 attenuation;
    vec3 direction;
    // Cosines of the cone half-angles: full light inside, none outside.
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
    vec4 lightSpacePosition;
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

layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 BrightColor;

struct Surface {
    vec3 position;
    vec3 normal;
    vec3 toEye;
    vec3 albedo;
    // Scales the specular factor; 1 without textures.
    float specularMask;
};

// Zero instead of NaN for a zero vector (unset uniforms, degenerate normals).
vec3 safeNormalize(vec3 v)
{
    float len = length(v);
    return len > 0.0 ? v / len : vec3(0.0);
}

vec3 toLinear(vec3 encoded)
{
    return pow(encoded, vec3(GAMMA));
}

vec3 blinnPhong(vec3 lightColor, vec3 toLight, Surface surface)
{
    float diffuse = max(dot(surface.normal, toLight), 0.0);
    vec3 halfway = safeNormalize(toLight + surface.toEye);
    float shine = pow(max(dot(surface.normal, halfway), 0.0), max(material.alpha, 1.0));
    float specular = diffuse > 0.0 ? shine : 0.0;
    vec3 k = material.reflectionConstants;
    return lightColor * (k.y * diffuse * surface.albedo + k.z * specular * surface.specularMask);
}

float attenuation(vec3 terms, float distanceToLight)
{
    float d = distanceToLight;
    return 1.0 / max(terms.x + terms.y * d + terms.z * d * d, 1e-4);
}

// How much of the 2 x 2 texels that a gather at texel corner `corner` returns lies
// nearer the light than `reference`, each texel weighted by its column and row weight.
// Gather order: x (column 0, row 1), y (column 1, row 1), z (column 1, row 0), w (column 0, row 0).
float gatheredShadow(vec2 corner, float reference, vec2 columns, vec2 rows)
{
    vec4 depths = textureGather(u_DepthMap, corner / vec2(textureSize(u_DepthMap, 0)));
    vec4 shadowed = vec4(greaterThan(vec4(reference), depths));
    vec4 weights = vec4(columns.x * rows.y, columns.y * rows.y, columns.y * rows.x, columns.x * rows.x);
    return dot(shadowed, weights);
}

// 1 in full shadow, 0 in full light. The edge is softened by the share of a 3 x 3 texel
// square around the sample that is shadowed, its border texels weighted by how much of
// them the square covers, so edges stay smooth instead of stepping texel by texel.
// Texels beyond the map read the depth texture's border (the far plane) and so are
// lit, as is anything beyond the far plane.
float shadow(Surface surface)
{
    vec3 p = fragmentIn.lightSpacePosition.xyz / fragmentIn.lightSpacePosition.w * 0.5 + 0.5;
    if (p.z > 1.0)
        return 0.0;
    // Surfaces at a grazing angle to the light need a larger offset against acne.
    float facing = dot(surface.normal, safeNormalize(dirL.position));
    float reference = p.z - max(0.004 * (1.0 - facing), 0.0007);

    // Texel centres sit at whole numbers in `texel`; the square spans base - 1 .. base + 2.
    vec2 texel = p.xy * vec2(textureSize(u_DepthMap, 0)) - 0.5;
    vec2 base = floor(texel);
    vec2 f = texel - base;
    float covered = gatheredShadow(base, reference, vec2(1.0 - f.x, 1.0), vec2(1.0 - f.y, 1.0))
                  + gatheredShadow(base + vec2(2.0, 0.0), reference, vec2(1.0, f.x), vec2(1.0 - f.y, 1.0))
                  + gatheredShadow(base + vec2(0.0, 2.0), reference, vec2(1.0 - f.x, 1.0), vec2(1.0, f.y))
                  + gatheredShadow(base + vec2(2.0, 2.0), reference, vec2(1.0, f.x), vec2(1.0, f.y));
    return covered / 9.0;
}

vec3 sunLight(Surface surface)
{
    vec3 lit = blinnPhong(dirL.color, safeNormalize(-dirL.direction), surface);
    return lit * (1.0 - shadow(surface));
}

vec3 pointLight(PointLight light, Surface surface)
{
    vec3 offset = light.position - surface.position;
    float d = length(offset);
    vec3 lit = blinnPhong(light.color, safeNormalize(offset), surface);
    return lit * attenuation(light.attenuation, d);
}

vec3 spotLight(SpotLight light, Surface surface)
{
    vec3 offset = light.position - surface.position;
    vec3 toLight = safeNormalize(offset);
    float cosine = dot(-toLight, safeNormalize(light.direction));
    float cone = clamp((cosine - light.outerAngle) / max(light.innerAngle - light.outerAngle, 1e-4),
                       0.0, 1.0);
    vec3 lit = blinnPhong(light.color, toLight, surface);
    return lit * attenuation(light.attenuation, length(offset)) * smoothstep(0.0, 1.0, cone);
}

// The base colour is the surface's average colour; a texture adds its pattern around
// it. Imported materials carry their texture's average as their colour, so a texture
// shows unchanged until the colour is edited, which then tints it. (The texture's
// average is its smallest mipmap level.)
vec3 albedo()
{
    if (!material.hasTexture)
        return toLinear(material.color);
    vec3 texel = texture(material.textureDiffuse_2, fragmentIn.texCoord).rgb;
    vec3 average = textureLod(material.textureDiffuse_2, fragmentIn.texCoord, 1000.0).rgb;
    return toLinear(texel * material.color / max(average, vec3(0.02)));
}

// Without a specular map of its own a material's specular sampler reads its first
// texture (unit 0), so highlights then follow the diffuse brightness.
Surface describeSurface()
{
    Surface surface;
    surface.position = fragmentIn.worldPosition;
    vec3 normal = safeNormalize(fragmentIn.normal);
    surface.normal = gl_FrontFacing ? normal : -normal;
    surface.toEye = safeNormalize(u_CameraPos - surface.position);
    surface.albedo = albedo();
    surface.specularMask = 1.0;
    if (material.hasTexture)
        surface.specularMask = texture(material.textureSpecular_2, fragmentIn.texCoord).r;
    return surface;
}

// Most materials are neither: the sky is only looked up for those that are.
vec3 skyEffects(vec3 color, Surface surface)
{
    vec3 incident = -surface.toEye;
    if (material.isReflective > 0.0) {
        vec3 mirrored = toLinear(texture(u_Skybox, reflect(incident, surface.normal)).rgb);
        color = mix(color, mirrored, min(material.isReflective, 1.0));
    }
    if (material.isRefractive > 0.0) {
        vec3 seenThrough =
            toLinear(texture(u_Skybox, refract(incident, surface.normal, REFRACTION_RATIO)).rgb);
        color = mix(color, seenThrough, min(material.isRefractive, 1.0));
    }
    return color;
}

void main()
{
    Surface surface = describeSurface();
    vec3 color = material.reflectionConstants.x * AMBIENT_LIGHT * surface.albedo;
    color += sunLight(surface);
    for (int i = 0; i < min(NR_POINT_LIGHTS, MAX_POINT_LIGHTS); ++i)
        color += pointLight(pointL[i], surface);
    for (int i = 0; i < min(NR_SPOT_LIGHTS, MAX_SPOT_LIGHTS); ++i)
        color += spotLight(spotL[i], surface);
    color = skyEffects(color, surface);
    if (material.reflectionConstants.z >= 1.0)
        color += EMISSION * surface.albedo;

    FragColor = vec4(color, 1.0);
    bool blooms = dot(color, controls.bloomThreshold) > 1.0;
    BrightColor = blooms ? FragColor : vec4(0.0, 0.0, 0.0, 1.0);
}
