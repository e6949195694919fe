#version 430 core
// Fine derivatives read the neighbouring pixel's value in this pixel's own row or column.
// They are core only from GLSL 4.50; a 4.3 driver without the extension gets the plain
// form below, which gives the same image from nine fetches per pixel.
#ifdef GL_ARB_derivative_control
#extension GL_ARB_derivative_control : enable
#endif

// One pass of a separable 9-tap Gaussian blur, along x or y. Reads exact texels (clamped
// to the image edge): the target has the source's size, so each pixel has one texel under it.
//
// Fetching texels is what this pass costs on a software renderer, so where the driver
// offers fine derivatives neighbouring pixels share them. Pixels are shaded in 2 x 2 quads, so along the blur every pixel has a
// partner one texel away: the first of the pair (at an even coordinate) and the second.
// Each pixel fetches the texels an even distance away, -4, -2, 0, 2 and 4, and sums its
// own taps from them; its partner, one texel over, fetched exactly the odd distances it
// needs. So each pixel also sums, from its own texels, the share its partner needs, and
// a fine derivative (the second's value minus the first's, for both of the pair) hands
// that share over. Five fetches per pixel instead of nine, for the same sum.

const float WEIGHTS[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

in vec2 v_TexCoord;

layout(binding = 7) uniform sampler2D u_BlurredImg;
// Along x when true, along y when false.
uniform bool u_Horizontal;

layout(location = 0) out vec4 FragColor;

vec3 tap(ivec2 pixel, ivec2 offset, ivec2 last)
{
    return texelFetch(u_BlurredImg, clamp(pixel + offset, ivec2(0), last), 0).rgb;
}

#ifdef GL_ARB_derivative_control
vec3 blurred(ivec2 pixel, ivec2 direction, ivec2 last)
{
    bool second = ((u_Horizontal ? pixel.x : pixel.y) & 1) == 1;

    // The texels at distances -4, -2, 0, 2 and 4.
    vec3 texels[5];
    for (int i = 0; i < 5; ++i)
        texels[i] = tap(pixel, direction * (2 * i - 4), last);

    vec3 mine = texels[2] * WEIGHTS[0] + (texels[1] + texels[3]) * WEIGHTS[2]
              + (texels[0] + texels[4]) * WEIGHTS[4];
    // The partner's distances -3, -1, 1 and 3 are this pixel's -4, -2, 0, 2 when the
    // partner is the first of the pair, and -2, 0, 2, 4 when it is the second.
    vec3 share = second ? (texels[0] + texels[3]) * WEIGHTS[3] + (texels[1] + texels[2]) * WEIGHTS[1]
                        : (texels[1] + texels[4]) * WEIGHTS[3] + (texels[2] + texels[3]) * WEIGHTS[1];
    vec3 difference = u_Horizontal ? dFdxFine(share) : dFdyFine(share);
    vec3 partnersShare = second ? share - difference : share + difference;
    return mine + partnersShare;
}
#else
vec3 blurred(ivec2 pixel, ivec2 direction, ivec2 last)
{
    vec3 sum = tap(pixel, ivec2(0), last) * WEIGHTS[0];
    for (int i = 1; i < 5; ++i)
        sum += (tap(pixel, direction * i, last) + tap(pixel, -direction * i, last)) * WEIGHTS[i];
    return sum;
}
#endif

void main()
{
    ivec2 last = textureSize(u_BlurredImg, 0) - 1;
    ivec2 pixel = clamp(ivec2(v_TexCoord * vec2(last + 1)), ivec2(0), last);
    ivec2 direction = u_Horizontal ? ivec2(1, 0) : ivec2(0, 1);
    FragColor = vec4(blurred(pixel, direction, last), 1.0);
}
