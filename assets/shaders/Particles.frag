#version 430 core

// A snowflake sprite. Flakes are drawn before the sky and write depth, so nearly
// transparent texels are dropped: they would hide the sky behind the flake's edge.
const float SMALLEST_ALPHA = 0.5;
// Linear, slightly cool white: snow is white whatever its material's colour.
const vec3 SNOW = vec3(0.9, 0.95, 1.0);

struct Material {
    vec3 color;
    bool hasTexture;
    sampler2D textureDiffuse_2;
};

in vec2 g_TexCoord;

uniform Material material;

// The scene frame buffer's two attachments: colour, and the part that blooms.
layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 BrightColor;

void main()
{
    vec3 color = SNOW;
    float alpha;
    if (material.hasTexture) {
        vec4 texel = texture(material.textureDiffuse_2, g_TexCoord);
        // Covers both a white flake on transparency and a white flake on black.
        alpha = texel.a * max(texel.r, max(texel.g, texel.b));
    } else {
        // Without a sprite image: a soft round flake in the material's colour.
        color = material.color;
        alpha = 1.0 - smoothstep(0.5, 1.0, length(g_TexCoord * 2.0 - 1.0));
    }
    if (alpha < SMALLEST_ALPHA)
        discard;
    FragColor = vec4(color, alpha);
    // Flakes never bloom; over a bright background they cover its glow by their alpha.
    BrightColor = vec4(0.0, 0.0, 0.0, alpha);
}
