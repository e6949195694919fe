#version 430 core

// The benchmark's unit of work: the full-screen quad (ScreenQuadBuffer).
layout(location = 0) in vec2 a_Position;

void main()
{
    gl_Position = vec4(a_Position, 0.0, 1.0);
}
