#version 430 core

// The occlusion averaged over the 4 x 4 tile about each pixel, multiplied into both of
// the scene's colour attachments by the blend (destination colour times this).

layout(binding = 12) uniform sampler2D u_Occlusion;

layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 BrightColor;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(u_Occlusion, 0) - 1;
    float sum = 0.0;
    for (int y = -2; y < 2; ++y)
        for (int x = -2; x < 2; ++x)
            sum += texelFetch(u_Occlusion, clamp(texel + ivec2(x, y), ivec2(0), last), 0).r;
    vec4 open = vec4(vec3(sum / 16.0), 1.0);
    FragColor = open;
    BrightColor = open;
}
