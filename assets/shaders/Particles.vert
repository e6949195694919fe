#version 430 core

// Snowflakes: one point per particle record. xyz is the world position; w is the
// flake's own random seed, which Particles.comp gives it at birth and keeps.
layout(location = 0) in vec4 a_Position;

uniform mat4 u_ModelMatrix;
uniform mat4 u_ViewMatrix;

out float v_Seed;

void main()
{
    v_Seed = a_Position.w;
    // View space: the geometry stage spans the sprite there, facing the camera.
    gl_Position = u_ViewMatrix * u_ModelMatrix * vec4(a_Position.xyz, 1.0);
}
