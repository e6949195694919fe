#version 430 core
// Fine derivatives read the neighbouring pixel's value in this pixel's own row or column.
#extension GL_ARB_derivative_control : require

// One pass of a separable 9-tap Gaussian blur, along x or y. Reads exact texels (clamped
// to the image edge): the target has the source's size, so each pixel has one texel under it.
//
// Fetching texels is what this pass costs on a software renderer, so neighbouring pixels
// share them. Pixels are shaded in 2 x 2 quads, so along the blur every pixel has a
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

void main()
{
    ivec2 last = textureSize(u_BlurredImg, 0) - 1;
    ivec2 pixel = clamp(ivec2(v_TexCoord * vec2(last + 1)), ivec2(0), last);
    ivec2 direction = u_Horizontal ? ivec2(1, 0) : ivec2(0, 1);
    bool second = ((u_Horizontal ? pixel.x : pixel.y) & 1) == 1;

    // The texels at distances -4, -2, 0, 2 and 4.
    vec3 texels[5];
    for (int i = 0; i < 5; ++i)
        texels[i] = texelFetch(u_BlurredImg, clamp(pixel + direction * (2 * i - 4), ivec2(0), last), 0).rgb;

    vec3 mine = texels[2] * WEIGHTS[0] + (texels[1] + texels[3]) * WEIGHTS[2]
              + (texels[0] + texels[4]) * WEIGHTS[4];
    // The partner's distances -3, -1, 1 and 3 are this pixel's -4, -2, 0, 2 when the
    // partner is the first of the pair, and -2, 0, 2, 4 when it is the second.
    vec3 share = second ? (texels[0] + texels[3]) * WEIGHTS[3] + (texels[1] + texels[2]) * WEIGHTS[1]
                        : (texels[1] + texels[4]) * WEIGHTS[3] + (texels[2] + texels[3]) * WEIGHTS[1];
    vec3 difference = u_Horizontal ? dFdxFine(share) : dFdyFine(share);
    vec3 partnersShare = second ? share - difference : share + difference;
    FragColor = vec4(mine + partnersShare, 1.0);
}
