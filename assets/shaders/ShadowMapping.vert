#version 430 core

// The shadow map's depth pass: scene meshes (MeshBuffer) seen from the sun.
layout(location = 0) in vec3 a_Position;

uniform mat4 u_LightViewProjectionMatrix;
uniform mat4 u_ModelMatrix;

void main()
{
    gl_Position = u_LightViewProjectionMatrix * u_ModelMatrix * vec4(a_Position, 1.0);
}
