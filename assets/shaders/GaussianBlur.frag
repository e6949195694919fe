#version 430 core

// One pass of a separable 9-tap Gaussian blur, along x or y. Reads exact texels
// (clamped to the image edge): the targets have the source's size.

const float WEIGHTS[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

in vec2 v_TexCoord;

layout(binding = 7) uniform sampler2D u_BlurredImg;
// Along x when true, along y when false.
uniform bool u_Horizontal;

layout(location = 0) out vec4 FragColor;

void main()
{
    ivec2 last = textureSize(u_BlurredImg, 0) - 1;
    ivec2 center = clamp(ivec2(v_TexCoord * vec2(last + 1)), ivec2(0), last);
    ivec2 direction = u_Horizontal ? ivec2(1, 0) : ivec2(0, 1);
    vec3 sum = texelFetch(u_BlurredImg, center, 0).rgb * WEIGHTS[0];
    for (int i = 1; i < 5; ++i) {
        sum += texelFetch(u_BlurredImg, clamp(center + direction * i, ivec2(0), last), 0).rgb * WEIGHTS[i];
        sum += texelFetch(u_BlurredImg, clamp(center - direction * i, ivec2(0), last), 0).rgb * WEIGHTS[i];
    }
    FragColor = vec4(sum, 1.0);
}
