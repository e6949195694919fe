// What both lit programs (Default.frag's Phong model and PhysicallyBased.frag's
// metallic-roughness model) take from the vertex stage and the frame, and what they
// write: the lit colour at location 0 and the part of it that blooms at location 1.
// Colours are linear and unclamped (HDR): post-processing tone maps and encodes them.

const int MAX_POINT_LIGHTS = 8;
const int MAX_SPOT_LIGHTS = 8;
// Images and authored colours are display-encoded; lighting works on linear values.
const float GAMMA = 2.2;

// A second map's normal needs the tangent frame as much as the base normal map does.
#if defined(MATERIAL_HAS_NORMAL_MAP) || defined(MATERIAL_HAS_CLEARCOAT_NORMAL_MAP)
#define HAS_TANGENTS
#endif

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
#ifdef HAS_TANGENTS
    vec4 tangent;
#elif defined(USE_IBL)
    vec3 irradianceEven;
    vec3 irradianceOdd;
#endif
#ifdef MATERIAL_HAS_TEXCOORD_1
    vec2 texCoord1;
#endif
#ifdef MATERIAL_HAS_VOLUME
    // The placement's mean scale, in which a volume's thickness is given.
    flat float modelScale;
#endif
} fragmentIn;

uniform Controls controls;
uniform vec3 u_CameraPos;
layout(binding = 5) uniform samplerCube u_Skybox;
layout(binding = 7) uniform sampler2D u_DepthMap;

layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 BrightColor;

// USE_IBL: a variant lit by the environment. A program that always is (the physically
// based one) defines LIT_BY_ENVIRONMENT before including this, and then reads the
// irradiance per pixel when built without USE_IBL, as the library builds it as is.
#if defined(USE_IBL) || defined(LIT_BY_ENVIRONMENT)
#include "Environment.glsl"

// Defined with the lights (Lights.glsl), which every lit program includes after this.
float environmentSunLeftOut(vec3 normal);

// The environment's irradiance on the surface: from the vertices, whose bands the
// pixel only turns for a back face, unless a normal map varies the normal per pixel.
// Less what of its sun's light the lights leave out (see Lights.glsl).
#if defined(HAS_TANGENTS) || !defined(USE_IBL)
vec3 surfaceIrradiance(vec3 normal)
{
    vec3 sum = environmentIrradiance(normal);
    return max(sum - environmentSunLeftOut(normal) * environmentSunIrradiance(normal), vec3(0.0));
}
#else
vec3 surfaceIrradiance(vec3 normal)
{
    vec3 odd = gl_FrontFacing ? fragmentIn.irradianceOdd : -fragmentIn.irradianceOdd;
    vec3 sum = fragmentIn.irradianceEven + odd;
    return max(sum - environmentSunLeftOut(normal) * environmentSunIrradiance(normal), vec3(0.0));
}
#endif
#endif

// Zero instead of NaN for a zero vector (unset uniforms, degenerate normals).
vec3 safeNormalize(vec3 v)
{
    return v * inversesqrt(max(dot(v, v), 1e-30));
}

vec3 toLinear(vec3 encoded)
{
    return pow(encoded, vec3(GAMMA));
}

// The interpolated normal turned toward the viewer, for the back faces of double-sided
// surfaces.
vec3 facingNormal()
{
    vec3 normal = safeNormalize(fragmentIn.normal);
    return gl_FrontFacing ? normal : -normal;
}

// Both outputs: the colour blooms when it passes the threshold.
void writeColor(vec3 color, float alpha)
{
    FragColor = vec4(color, alpha);
    bool blooms = dot(color, controls.bloomThreshold) > 1.0;
    BrightColor = blooms ? FragColor : vec4(0.0, 0.0, 0.0, alpha);
}
