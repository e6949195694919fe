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

// Whether all four corners lie beyond one plane of the view volume, so that the
// sprite shows no pixel. Most flakes are out of sight (behind the camera, beside or
// above it), and on a renderer without a GPU each primitive costs its set-up and binning
// on one thread even when it is clipped away; such sprites are never emitted. Corners on
// a plane count as inside, as they do for the clipper.
bool outsideView(vec4 clip[4])
{
    vec4 x = vec4(clip[0].x, clip[1].x, clip[2].x, clip[3].x);
    vec4 y = vec4(clip[0].y, clip[1].y, clip[2].y, clip[3].y);
    vec4 z = vec4(clip[0].z, clip[1].z, clip[2].z, clip[3].z);
    vec4 w = vec4(clip[0].w, clip[1].w, clip[2].w, clip[3].w);
    return all(greaterThan(x, w)) || all(lessThan(x, -w)) || all(greaterThan(y, w)) ||
           all(lessThan(y, -w)) || all(greaterThan(z, w)) || all(lessThan(z, -w));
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
    vec4 clip[4];
    for (int i = 0; i < 4; ++i)
        clip[i] = u_ProjectionMatrix * (centre + vec4(turn * corners[i] * halfSize, 0.0, 0.0));
    if (outsideView(clip))
        return;
    for (int i = 0; i < 4; ++i) {
        g_TexCoord = corners[i] * 0.5 + 0.5;
        gl_Position = clip[i];
        EmitVertex();
    }
    EndPrimitive();
}
