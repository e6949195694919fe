#version 430 core

// The final composite, in pipeline order: the scene (its edges smoothed, or blurred as a
// whole when asked), plus the blurred bright image, then tone mapping (exposure in HDR
// mode, a clamp otherwise), then the display's gamma encoding, then the optional
// inversion. The GUI draws after this, so its text is never smoothed.

const float GAMMA = 2.2;
// A 5 x 5 Gaussian: the outer product of the binomial weights 1 4 6 4 1 (sum 16).
const float BINOMIAL[5] = float[](1.0, 4.0, 6.0, 4.0, 1.0);

// Edge smoothing, after the FXAA of consoles: where the brightness around a pixel steps,
// the scene is read along the edge instead of at the pixel alone, which turns the
// stairs of a slanting edge into a ramp. Brightness is the green channel compressed to
// [0, 1) (g / (1 + g)), so HDR highlights do not outweigh every other edge.
// The benchmark compiles the composite once with this false, to time the smoothing.
const bool EDGE_SMOOTHING = true;
// No smoothing below this step in compressed brightness, or below this share of the
// brightest neighbour: texture detail and noise stay sharp.
const float EDGE_MIN_STEP = 0.04;
const float EDGE_RELATIVE_STEP = 0.125;
// The edge's direction is scaled so that its shorter component becomes one texel; the
// longer one, the run of a shallow edge's stairs, is capped at this many texels.
const float EDGE_SPAN_MAX = 8.0;
const float EDGE_REDUCE_MUL = 1.0 / 8.0;
const float EDGE_REDUCE_MIN = 1.0 / 128.0;
// Where along the edge direction the four taps lie: two near, two far.
const float EDGE_TAPS[4] = float[](-1.0 / 6.0, 1.0 / 6.0, -0.5, 0.5);

in vec2 v_TexCoord;

layout(binding = 7) uniform sampler2D u_ScreenTexture;
layout(binding = 8) uniform sampler2D u_BloomTexture;
uniform bool u_Inversion;
uniform bool u_HDR;
uniform bool u_Bloom;
uniform bool u_GaussianBlur;
uniform float u_Exposure;

layout(location = 0) out vec4 FragColor;

ivec2 texelOf(sampler2D image, vec2 coordinate)
{
    ivec2 size = textureSize(image, 0);
    return clamp(ivec2(coordinate * vec2(size)), ivec2(0), size - 1);
}

vec4 compressed(vec4 green)
{
    return green / (1.0 + green);
}

float brightness(vec3 color)
{
    return color.g / (1.0 + color.g);
}

// The way along the edge through this pixel, in texels; zero where nothing steps.
// Two gathers read the green channel of the eight neighbours, with `corner` the upper
// right corner of the pixel's texel, where a gather's first texel is the pixel's own.
// Their Sobel sums give the brightness gradient, and the edge runs across it.
vec2 edgeDirection(vec2 corner, out float lowest, out float highest)
{
    vec4 cross = compressed(textureGatherOffsets(u_ScreenTexture, corner,
                                                 ivec2[4](ivec2(0, 1), ivec2(0, -1), ivec2(1, 0), ivec2(-1, 0)), 1));
    vec4 diagonal = compressed(textureGatherOffsets(u_ScreenTexture, corner,
                                                    ivec2[4](ivec2(-1, 1), ivec2(1, 1), ivec2(-1, -1), ivec2(1, -1)), 1));
    // cross: north, south, east, west; diagonal: north-west, north-east, south-west, south-east.
    float upward = diagonal.x + 2.0 * cross.x + diagonal.y - diagonal.z - 2.0 * cross.y - diagonal.w;
    float rightward = diagonal.y + 2.0 * cross.z + diagonal.w - diagonal.x - 2.0 * cross.w - diagonal.z;
    vec2 direction = vec2(-upward, rightward) * 0.25;

    vec4 low = min(cross, diagonal);
    vec4 high = max(cross, diagonal);
    lowest = min(min(low.x, low.y), min(low.z, low.w));
    highest = max(max(high.x, high.y), max(high.z, high.w));
    float average = dot(cross + diagonal, vec4(0.125));
    float reduce = max(average * EDGE_REDUCE_MUL, EDGE_REDUCE_MIN);
    direction = clamp(direction / (min(abs(direction.x), abs(direction.y)) + reduce), -EDGE_SPAN_MAX, EDGE_SPAN_MAX);
    bool steps = highest - lowest >= max(EDGE_MIN_STEP, highest * EDGE_RELATIVE_STEP);
    return steps ? direction : vec2(0.0);
}

// The scene at this pixel: with the Gaussian blur, the 5 x 5 kernel around it; without,
// the edge-smoothed colour, which on flat ground is the pixel's own texel. One loop
// serves both, four taps or twenty-five (llvmpipe, the renderer of machines without a
// GPU, runs both sides of an `if`, which would cost the blur every frame; a loop it
// leaves as soon as no pixel needs another turn). Taps read with bilinear filtering;
// the blur's land on texel centres.
vec3 sceneColor()
{
    vec2 size = vec2(textureSize(u_ScreenTexture, 0));
    vec2 texel = vec2(texelOf(u_ScreenTexture, v_TexCoord));
    float lowest = 0.0;
    float highest = 0.0;
    vec2 direction = EDGE_SMOOTHING ? edgeDirection((texel + 1.0) / size, lowest, highest) : vec2(0.0);

    bool blur = u_GaussianBlur;
    int taps = blur ? 25 : (EDGE_SMOOTHING ? 4 : 1);
    vec3 near = vec3(0.0);
    vec3 far = vec3(0.0);
    float total = 0.0;
    for (int k = 0; k < taps; ++k) {
        ivec2 grid = ivec2(k % 5, k / 5);
        vec2 offset = blur ? vec2(grid - 2) : direction * EDGE_TAPS[min(k, 3)];
        float weight = blur ? BINOMIAL[grid.x] * BINOMIAL[grid.y] : 1.0;
        vec3 tap = texture(u_ScreenTexture, (texel + 0.5 + offset) / size).rgb * weight;
        bool isFar = !blur && k >= 2;
        near += isFar ? vec3(0.0) : tap;
        far += isFar ? tap : vec3(0.0);
        total += isFar ? 0.0 : weight;
    }
    near /= total;
    // The far taps reach further along the edge; they are kept unless they stray from
    // the brightness around the pixel, as they do where the edge turns.
    vec3 wide = 0.5 * near + 0.25 * far;
    float b = brightness(wide);
    bool keepWide = EDGE_SMOOTHING && !blur && b >= lowest && b <= highest;
    return keepWide ? wide : near;
}

void main()
{
    vec3 color = sceneColor();
    if (u_Bloom)
        color += texelFetch(u_BloomTexture, texelOf(u_BloomTexture, v_TexCoord), 0).rgb;
    color = u_HDR ? vec3(1.0) - exp(-color * u_Exposure) : clamp(color, 0.0, 1.0);
    color = pow(color, vec3(1.0 / GAMMA));
    if (u_Inversion)
        color = vec3(1.0) - color;
    FragColor = vec4(color, 1.0);
}
