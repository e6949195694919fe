#version 430 core

// The scene's background (EnvironmentBackground): one quad over the screen at the far
// plane, each pixel turned into the direction it looks.
layout(location = 0) in vec2 a_Position;

// The inverse of projection x the camera's view without its translation.
uniform mat4 u_ClipToDirection;

out vec3 v_Direction;

void main()
{
    vec4 far = u_ClipToDirection * vec4(a_Position, 1.0, 1.0);
    v_Direction = far.xyz / far.w;
    // z = w: on the far plane, behind all scene geometry.
    gl_Position = vec4(a_Position, 1.0, 1.0);
}
