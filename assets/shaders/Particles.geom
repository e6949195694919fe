#version 430 core

// Spans each point into a camera-facing square with texture coordinates (0, 0) at its
// lower-left corner; its triangles are counter-clockwise, so back-face culling keeps them.

// Edge lengths in world units: every flake has its own size within this range.
const float SMALLEST = 0.05;
const float LARGEST = 0.12;

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 u_ProjectionMatrix;

in float v_Seed[];

out vec2 g_TexCoord;

void main()
{
    vec4 center = gl_in[0].gl_Position;
    float halfSize = 0.5 * mix(SMALLEST, LARGEST, v_Seed[0]);
    const vec2 corners[4] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        g_TexCoord = corners[i] * 0.5 + 0.5;
        gl_Position = u_ProjectionMatrix * (center + vec4(corners[i] * halfSize, 0.0, 0.0));
        EmitVertex();
    }
    EndPrimitive();
}
