#version 430 core

// The lit scene. Vertex inputs are MeshBuffer's attribute locations. A skinned or
// morphing mesh is drawn by variants with USE_SKINNING or USE_MORPHING defined, which
// deform its vertices first (Deform.glsl); the others run none of that code.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_TexCoord;
// Linear RGBA, white for a mesh without colours.
layout(location = 3) in vec4 a_Color;
// Along increasing u, with the bitangent's handedness in w; (1, 0, 0, 1) for a mesh
// without tangents.
layout(location = 4) in vec4 a_Tangent;
// The second UV set, for materials whose maps read it.
#ifdef MATERIAL_HAS_TEXCOORD_1
layout(location = 7) in vec2 a_TexCoord1;
#endif
#if defined(MATERIAL_HAS_NORMAL_MAP) || defined(MATERIAL_HAS_CLEARCOAT_NORMAL_MAP)
#define HAS_TANGENTS
#endif

#ifdef USE_INSTANCING
#include "Instances.glsl"
#else
uniform mat4 u_ModelMatrix;
// Inverse transpose of the model matrix: normals stay perpendicular under unequal scale.
uniform mat3 u_NormalMatrix;
#endif
uniform mat4 u_ViewMatrix;
uniform mat4 u_ProjectionMatrix;
// The sun's projection x view, as used to render the shadow map. The projection is
// orthographic (w stays 1), so positions in the map interpolate linearly across a
// triangle and are computed here rather than per pixel.
uniform mat4 u_LightViewProjectionMatrix;
layout(binding = 7) uniform sampler2D u_DepthMap;

// The depth pre-pass draws with this stage too (DEPTH_ONLY), and the lit pass then
// shades only where its depth equals the pre-pass's: every variant must compute the
// same gl_Position from the same inputs, which only `invariant` promises on any driver.
invariant gl_Position;

out VertexData {
    vec3 worldPosition;
    vec3 normal;
    vec2 texCoord;
    // Where the vertex falls in the shadow map: x and y in texels (texel centres at whole
    // numbers), z the map's depth (0 to 1 from the light's near to far plane).
    vec3 shadowTexel;
    // How the depth of the surface's plane through this vertex changes across the shadow
    // map, in map depth per texel of x and of y. The shadow lookup compares each texel
    // with the surface's own depth there, not at the pixel.
    vec2 shadowSlope;
    vec4 color;
#ifdef HAS_TANGENTS
    // World space, and the handedness in w.
    vec4 tangent;
#elif defined(USE_IBL)
    // The environment's irradiance for the vertex normal, which changes slowly across a
    // surface: its even and odd bands (see Environment.glsl).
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
} vertexOut;

#if defined(USE_IBL) && !defined(HAS_TANGENTS)
#define VERTEX_STAGE
#include "Environment.glsl"
#endif

#if defined(USE_SKINNING) || defined(USE_MORPHING)
#include "Deform.glsl"
#endif

#include "ShadowSlope.glsl"

void main()
{
    vec3 position = a_Position;
    vec3 normal = a_Normal;
    vec3 tangent = a_Tangent.xyz;
#if defined(USE_SKINNING) || defined(USE_MORPHING)
    deform(position, normal, tangent);
#endif
#ifdef USE_INSTANCING
    Instance instance = currentInstance();
    mat4 modelMatrix = instance.model;
    mat3 normalMatrix = mat3(instance.normal);
#else
    mat4 modelMatrix = u_ModelMatrix;
    mat3 normalMatrix = u_NormalMatrix;
#endif
    vec4 world = modelMatrix * vec4(position, 1.0);
    vertexOut.worldPosition = world.xyz;
    vertexOut.normal = normalMatrix * normal;
    vertexOut.texCoord = a_TexCoord;
    vertexOut.color = a_Color;
#ifdef MATERIAL_HAS_TEXCOORD_1
    vertexOut.texCoord1 = a_TexCoord1;
#endif
#ifdef MATERIAL_HAS_VOLUME
    vertexOut.modelScale = (length(modelMatrix[0].xyz) + length(modelMatrix[1].xyz) + length(modelMatrix[2].xyz)) / 3.0;
#endif
#ifdef HAS_TANGENTS
    vertexOut.tangent = vec4(mat3(modelMatrix) * tangent, a_Tangent.w);
#elif defined(USE_IBL)
    vec3 worldNormal = normalize(vertexOut.normal);
    vertexOut.irradianceEven = irradianceEvenBands(worldNormal);
    vertexOut.irradianceOdd = irradianceOddBands(worldNormal);
#endif
    vec2 mapSize = vec2(textureSize(u_DepthMap, 0));
    vec3 inMap = (u_LightViewProjectionMatrix * world).xyz * 0.5 + 0.5;
    vertexOut.shadowTexel = vec3(inMap.xy * mapSize - 0.5, inMap.z);
    vertexOut.shadowSlope = shadowSlope(u_LightViewProjectionMatrix, vertexOut.normal) / mapSize;
    gl_Position = u_ProjectionMatrix * u_ViewMatrix * world;
}
