#version 430 core

// Reads every texel of the source once and writes it once: the cheapest full-screen
// pass, against which the frame's passes are measured.
layout(binding = 0) uniform sampler2D u_Source;

layout(location = 0) out vec4 FragColor;

void main()
{
    FragColor = texelFetch(u_Source, ivec2(gl_FragCoord.xy), 0);
}
