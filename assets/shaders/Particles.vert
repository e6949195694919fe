#version 430 core

// Snowflakes: one point per particle record. xyz is the world position; w is the
// flake's own random number in [0, 1) that Particles.comp gives it at birth.
layout(location = 0) in vec4 a_Position;

uniform mat4 u_ModelMatrix;
uniform mat4 u_ViewMatrix;

out float v_Seed;

void main()
{
    v_Seed = fract(a_Position.w);
    // View space: the geometry stage spans the sprite there, facing the camera.
    gl_Position = u_ViewMatrix * u_ModelMatrix * vec4(a_Position.xyz, 1.0);
}
