#version 430 core

// Spans each point (in view space) into a square facing the camera, of the flake's own
// size and turned by its own angle, so that no two neighbours look alike. Texture
// coordinates run from (0, 0) to (1, 1) across the square; its triangles are
// counter-clockwise, so back-face culling keeps them.

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 u_ProjectionMatrix;

in float v_Seed[];

out vec2 g_TexCoord;

// Half the sprite's width, world units.
const float SMALLEST = 0.05;
const float LARGEST = 0.11;

// Uniform in [0, 1) from the seed; `salt` picks an independent number.
float random01(float seed, uint salt)
{
    uint x = floatBitsToUint(seed) ^ salt;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return float(x >> 8) / 16777216.0;
}

void main()
{
    float seed = v_Seed[0];
    float halfSize = mix(SMALLEST, LARGEST, random01(seed, 0x9e3779b9u));
    float angle = 6.2831853 * random01(seed, 0x85ebca6bu);
    mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
    vec4 centre = gl_in[0].gl_Position;

    const vec2 corners[4] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0),
                                   vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        g_TexCoord = corners[i] * 0.5 + 0.5;
        gl_Position = u_ProjectionMatrix * (centre + vec4(turn * corners[i] * halfSize, 0.0, 0.0));
        EmitVertex();
    }
    EndPrimitive();
}
