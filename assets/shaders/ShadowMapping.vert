#version 430 core

// The shadow map's depth pass: scene meshes (MeshBuffer) seen from the sun. Skinned and
// morphing meshes are drawn by variants with USE_SKINNING or USE_MORPHING defined, which
// move them as the lit pass does (Deform.glsl).
layout(location = 0) in vec3 a_Position;

uniform mat4 u_LightViewProjectionMatrix;
#ifdef USE_INSTANCING
#include "Instances.glsl"
#else
uniform mat4 u_ModelMatrix;
#endif

#if defined(USE_SKINNING) || defined(USE_MORPHING)
#include "Deform.glsl"
#endif

void main()
{
    vec3 position = a_Position;
#if defined(USE_SKINNING) || defined(USE_MORPHING)
    vec3 normal = vec3(0.0);
    vec3 tangent = vec3(0.0);
    deform(position, normal, tangent);
#endif
#ifdef USE_INSTANCING
    mat4 modelMatrix = currentInstance().model;
#else
    mat4 modelMatrix = u_ModelMatrix;
#endif
    gl_Position = u_LightViewProjectionMatrix * modelMatrix * vec4(position, 1.0);
}
