#version 430 core

// The final composite, in pipeline order: the scene (optionally blurred as a whole),
// plus the blurred bright image, then tone mapping (exposure in HDR mode, a clamp
// otherwise), then the display's gamma encoding, then the optional inversion.

const float GAMMA = 2.2;
// A 5 x 5 Gaussian: the outer product of the binomial weights 1 4 6 4 1 (sum 16).
const float BINOMIAL[5] = float[](1.0, 4.0, 6.0, 4.0, 1.0);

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

// The scene at this pixel, blurred by the 5 x 5 kernel when asked. Without the blur the
// kernel's radius is 0 and the loops read the centre texel alone. (llvmpipe, the
// renderer of machines without a GPU, runs both sides of an `if`, which would cost the
// whole blur every frame; a loop it leaves as soon as no pixel needs another turn.)
vec3 sceneColor()
{
    int radius = u_GaussianBlur ? 2 : 0;
    ivec2 size = textureSize(u_ScreenTexture, 0);
    ivec2 center = texelOf(u_ScreenTexture, v_TexCoord);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int x = -radius; x <= radius; ++x) {
        for (int y = -radius; y <= radius; ++y) {
            float weight = radius == 0 ? 1.0 : BINOMIAL[x + 2] * BINOMIAL[y + 2];
            ivec2 texel = clamp(center + ivec2(x, y), ivec2(0), size - 1);
            sum += texelFetch(u_ScreenTexture, texel, 0).rgb * weight;
            total += weight;
        }
    }
    return sum / total;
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
