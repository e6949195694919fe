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

#ifdef SHADOW_CASCADES
// Every cascade in one draw: an instance goes through its cascade's matrix into that
// cascade's tile of the map (cascade i at column i % 2, row i / 2), clipped at the
// tile's edges as a viewport of the tile would clip it.
uniform mat4 u_CascadeClip[3];
out float gl_ClipDistance[4];

vec4 intoTile(vec4 clip, int cascade)
{
    gl_ClipDistance[0] = clip.w + clip.x;
    gl_ClipDistance[1] = clip.w - clip.x;
    gl_ClipDistance[2] = clip.w + clip.y;
    gl_ClipDistance[3] = clip.w - clip.y;
    vec2 tile = vec2(float(cascade % 2), float(cascade / 2));
    return vec4(clip.xy * 0.5 + (tile - 0.5) * clip.w, clip.zw);
}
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
#ifdef SHADOW_CASCADES
    int cascade = currentCascade();
    gl_Position = intoTile(u_CascadeClip[cascade] * modelMatrix * vec4(position, 1.0), cascade);
#else
    gl_Position = u_LightViewProjectionMatrix * modelMatrix * vec4(position, 1.0);
#endif
}
