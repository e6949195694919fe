#version 430 core
// Fine derivatives read the neighbouring pixel's value in this pixel's own row or column.
// They are core only from GLSL 4.50; a 4.3 driver without the extension gets the plain
// form of the edge search, which reads the same texels one by one.
#ifdef GL_ARB_derivative_control
#extension GL_ARB_derivative_control : enable
#endif

// The final composite, in pipeline order: the scene (its edges smoothed, or blurred as a
// whole when asked), plus the blurred bright image, then the output transform (see
// ToneMapping.h: the demo's classic exposure or clamp with a 2.2 power, or exposure in
// stops, an operator and the sRGB curve), then the optional inversion. The GUI draws
// after this, so its text is never smoothed.
//
// Written for llvmpipe, the renderer of machines without a GPU: every texture read costs
// about as much as a whole full-screen copy, it runs both sides of an `if`, and it leaves
// a loop as soon as no pixel of its group needs another turn.

const float GAMMA = 2.2;
// A 5 x 5 Gaussian: the outer product of the binomial weights 1 4 6 4 1 (sum 16).
const float BINOMIAL[5] = float[](1.0, 4.0, 6.0, 4.0, 1.0);

// Edge smoothing, after the FXAA of consoles: where the brightness around a pixel steps,
// the scene is read twice along the edge instead of once at the pixel, which turns the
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
// The two reads lie this far either way along the edge direction.
const float EDGE_TAP = 0.5;
// Only where geometry steps: a silhouette or a crease, where the depth's second
// difference across the pixel exceeds this share of (1 - depth), which the depth of a
// point at distance w holds in proportion to 1 / w. On a plane it is zero (window depth
// is affine across a triangle), so a texture's or a reflection's detail is not smoothed.
const float EDGE_DEPTH_STEP = 0.01;

in vec2 v_TexCoord;

layout(binding = 7) uniform sampler2D u_ScreenTexture;
layout(binding = 8) uniform sampler2D u_BloomTexture;
// The scene's depth, as the lit pass left it (1 where nothing was drawn).
layout(binding = 6) uniform sampler2D u_SceneDepth;
uniform bool u_Inversion;
uniform bool u_HDR;
uniform bool u_Bloom;
uniform bool u_GaussianBlur;
uniform float u_Exposure;
// ToneMapping's order: classic, none, neutral, aces.
uniform int u_ToneMapping;
// 2^EV.
uniform float u_ExposureScale;
uniform bool u_KeepAlpha;
// The grey a transparent background holds in the scene image (see main).
uniform float u_TransparentStandIn;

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

// The way along the edge through this pixel, in texels; zero where nothing steps: the
// Sobel gradient of the brightness of the 3 x 3 texels around, turned a quarter.
//
// The 3 x 3 texels cost one gather. Pixels are shaded in 2 x 2 quads, and each gathers
// the 2 x 2 texels at its own outer corner of the quad (its texel, its outer neighbours
// across and along, the outer diagonal one), so the quad's four gathers cover the 4 x 4
// texels around it; fine derivatives hand each pixel its partners' gathers. Steps are
// counted outward, from the quad's middle towards this pixel, and turned to the screen
// at the end.
#ifdef GL_ARB_derivative_control
void neighbourhood(ivec2 pixel, ivec2 outward, vec2 size, out vec4 own, out vec4 across, out vec4 along,
                   out float diagonal)
{
    vec2 corner = vec2(pixel + max(outward, 0)) / size;
    // Gather order: x (column 0, row 1), y (column 1, row 1), z (column 1, row 0), w (column 0, row 0).
    vec4 g = compressed(textureGather(u_ScreenTexture, corner, 1));
    // Reordered as steps (0, 0), (1, 0), (0, 1), (1, 1).
    bvec2 right = greaterThan(outward, ivec2(0));
    own = right.x ? (right.y ? g.wzxy : g.xywz) : (right.y ? g.zwyx : g.yxzw);
    // A fine derivative is the right (upper) pixel's value minus the left (lower) one's.
    // The partner across has steps (-1, 0) and (-1, 1) first and third, the one along
    // (0, -1) and (1, -1) first and second, the diagonal one (-1, -1) first.
    across = own - float(outward.x) * dFdxFine(own);
    along = own - float(outward.y) * dFdyFine(own);
    diagonal = (across - float(outward.y) * dFdyFine(across)).x;
}
#else
float brightness(ivec2 pixel, ivec2 outward, ivec2 steps)
{
    ivec2 texel = clamp(pixel + steps * outward, ivec2(0), textureSize(u_ScreenTexture, 0) - 1);
    return compressed(texelFetch(u_ScreenTexture, texel, 0).gggg).x;
}

// The same texels in the same places as above, read one by one; the places left unused
// above stay zero.
void neighbourhood(ivec2 pixel, ivec2 outward, vec2 size, out vec4 own, out vec4 across, out vec4 along,
                   out float diagonal)
{
    own = vec4(brightness(pixel, outward, ivec2(0, 0)), brightness(pixel, outward, ivec2(1, 0)),
               brightness(pixel, outward, ivec2(0, 1)), brightness(pixel, outward, ivec2(1, 1)));
    across = vec4(brightness(pixel, outward, ivec2(-1, 0)), 0.0, brightness(pixel, outward, ivec2(-1, 1)), 0.0);
    along = vec4(brightness(pixel, outward, ivec2(0, -1)), brightness(pixel, outward, ivec2(1, -1)), 0.0, 0.0);
    diagonal = brightness(pixel, outward, ivec2(-1, -1));
}
#endif

// Two gathers at the pixel's corners: the one up and to the right holds this pixel, the
// one to the right and the one above (w, z, x); the one down and to the left, the one to
// the left and the one below (x, z). Outside the picture the depth is the far plane's.
bool geometryStepsAt(ivec2 pixel)
{
    vec2 size = vec2(textureSize(u_SceneDepth, 0));
    vec4 upRight = textureGather(u_SceneDepth, vec2(pixel + 1) / size, 0);
    vec4 downLeft = textureGather(u_SceneDepth, vec2(pixel) / size, 0);
    float own = upRight.w;
    float across = upRight.z + downLeft.x - 2.0 * own;
    float along = upRight.x + downLeft.z - 2.0 * own;
    return max(abs(across), abs(along)) > EDGE_DEPTH_STEP * max(1.0 - own, 1e-6);
}

vec2 edgeDirection(ivec2 pixel, vec2 size)
{
    ivec2 outward = (ivec2(gl_FragCoord.xy) & 1) * 2 - 1;
    vec4 own;
    vec4 across;
    vec4 along;
    float diagonal;
    neighbourhood(pixel, outward, size, own, across, along, diagonal);

    float upward = across.z + 2.0 * own.z + own.w - diagonal - 2.0 * along.x - along.y;
    float outwardAcross = along.y + 2.0 * own.y + own.w - diagonal - 2.0 * across.x - across.z;
    vec2 direction = vec2(-upward * float(outward.y), outwardAcross * float(outward.x)) * 0.25;

    vec4 inner = vec4(across.x, across.z, along.x, along.y);
    vec4 low = min(own, inner);
    vec4 high = max(own, inner);
    float lowest = min(min(min(low.x, low.y), min(low.z, low.w)), diagonal);
    float highest = max(max(max(high.x, high.y), max(high.z, high.w)), diagonal);
    float average = (dot(own + inner, vec4(1.0)) + diagonal) / 9.0;
    float reduce = max(average * EDGE_REDUCE_MUL, EDGE_REDUCE_MIN);
    direction = clamp(direction / (min(abs(direction.x), abs(direction.y)) + reduce), -EDGE_SPAN_MAX, EDGE_SPAN_MAX);
    bool steps = highest - lowest >= max(EDGE_MIN_STEP, highest * EDGE_RELATIVE_STEP);
    return steps && geometryStepsAt(pixel) ? direction : vec2(0.0);
}

// The scene at this pixel: with the Gaussian blur, the 5 x 5 kernel around it; without,
// the pixel's own texel, or on an edge the mean of two reads along it. One loop serves
// all three, with 25, 1 or 2 turns, so the second read costs only where edges are. Reads
// are bilinear; the blur's land on texel centres. Alpha is averaged with the colour, so
// that over a transparent background a smoothed edge's colour and coverage stay in step.
vec4 sceneColor()
{
    vec2 size = vec2(textureSize(u_ScreenTexture, 0));
    ivec2 pixel = texelOf(u_ScreenTexture, v_TexCoord);
    vec2 direction = EDGE_SMOOTHING ? edgeDirection(pixel, size) : vec2(0.0);

    bool blur = u_GaussianBlur;
    bool edge = direction != vec2(0.0);
    int taps = blur ? 25 : (edge ? 2 : 1);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int k = 0; k < taps; ++k) {
        ivec2 grid = ivec2(k % 5, k / 5);
        vec2 offset = blur ? vec2(grid - 2) : direction * (k == 0 ? -EDGE_TAP : EDGE_TAP);
        float weight = blur ? BINOMIAL[grid.x] * BINOMIAL[grid.y] : 1.0;
        sum += texture(u_ScreenTexture, (vec2(pixel) + 0.5 + offset) / size) * weight;
        total += weight;
    }
    return sum / total;
}

const int CLASSIC = 0;
const int NEUTRAL = 2;
const int ACES = 3;

// Khronos PBR Neutral, as Khronos publishes it.
vec3 neutral(vec3 color)
{
    const float startCompression = 0.8 - 0.04;
    const float desaturation = 0.15;
    float x = min(color.r, min(color.g, color.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    color -= offset;
    float peak = max(color.r, max(color.g, color.b));
    if (peak < startCompression)
        return color;
    const float d = 1.0 - startCompression;
    float newPeak = 1.0 - d * d / (peak + d - startCompression);
    color *= newPeak / peak;
    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
    return mix(color, vec3(newPeak), g);
}

// ACES, Stephen Hill's fit: sRGB into the RRT's space, the fitted curve, and back
// (the matrices' rows as he gives them, hence the transposes).
vec3 aces(vec3 color)
{
    const mat3 toFitSpace = transpose(mat3(0.59719, 0.35458, 0.04823, 0.07600, 0.90834, 0.01566, 0.02840, 0.13383,
                                      0.83777));
    const mat3 fromFitSpace = transpose(mat3(1.60475, -0.53108, -0.07367, -0.10208, 1.10813, -0.00605, -0.00327,
                                       -0.07276, 1.07602));
    vec3 v = toFitSpace * color;
    vec3 a = v * (v + 0.0245786) - 0.000090537;
    vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return fromFitSpace * (a / b);
}

vec3 srgbEncoded(vec3 linear)
{
    vec3 low = linear * 12.92;
    vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(high, low, lessThanEqual(linear, vec3(0.0031308)));
}

vec3 outputTransform(vec3 color)
{
    if (u_ToneMapping == CLASSIC) {
        color = u_HDR ? vec3(1.0) - exp(-color * u_Exposure) : clamp(color, 0.0, 1.0);
        return pow(color, vec3(1.0 / GAMMA));
    }
    color = max(color * u_ExposureScale, vec3(0.0));
    if (u_ToneMapping == NEUTRAL)
        color = neutral(color);
    else if (u_ToneMapping == ACES)
        color = aces(color);
    return srgbEncoded(clamp(color, 0.0, 1.0));
}

// With u_KeepAlpha the picture's alpha is the scene's coverage. The scene was drawn over
// the stand-in grey, which blending left at (1 - alpha) of its strength: without it the
// colour is premultiplied, and divided by the coverage it is the surfaces' own, which
// the output transform takes. The result is premultiplied again, so that the window
// shows the picture over black and the GUI blends over it; Screenshot writes it
// straight, as a PNG holds it. Nothing is seen where nothing was drawn.
void main()
{
    vec4 scene = sceneColor();
    float alpha = u_KeepAlpha ? clamp(scene.a, 0.0, 1.0) : 1.0;
    vec3 premultiplied = max(scene.rgb - (1.0 - alpha) * u_TransparentStandIn, vec3(0.0));
    vec3 color = u_KeepAlpha ? premultiplied / max(alpha, 1e-6) : scene.rgb;
    if (u_Bloom)
        color += texelFetch(u_BloomTexture, texelOf(u_BloomTexture, v_TexCoord), 0).rgb;
    color = outputTransform(color);
    if (u_Inversion)
        color = vec3(1.0) - color;
    FragColor = vec4(color * alpha, alpha);
}
