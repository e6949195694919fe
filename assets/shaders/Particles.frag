#version 430 core

// A soft snowflake. Near the camera the sprite shows the material's crystal image; far
// away, where its thin arms would shrink below a pixel and vanish, it becomes a soft
// round dot. Snow is white whatever its material's colour (the demo's snow material is
// red); only a flake without an image takes the material's colour.

struct Material {
    vec3 color;
    bool hasTexture;
    sampler2D textureDiffuse_2;
};

uniform Material material;

in vec2 g_TexCoord;

// The scene frame buffer's two attachments: colour, and the part that blooms.
layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 BrightColor;

// Linear, slightly cool white.
const vec3 SNOW = vec3(0.9, 0.95, 1.0);
// Sprite widths in pixels between which the dot turns into the crystal.
const float DOT_BELOW = 10.0;
const float CRYSTAL_ABOVE = 28.0;

void main()
{
    float fromCentre = length(g_TexCoord * 2.0 - 1.0);
    float disc = 1.0 - smoothstep(0.25, 0.8, fromCentre);
    vec3 color = material.hasTexture ? SNOW : material.color;
    float alpha = disc;
    if (material.hasTexture) {
        vec4 texel = texture(material.textureDiffuse_2, g_TexCoord);
        float pixelsAcross = 1.0 / max(fwidth(g_TexCoord.x), 1e-4);
        alpha = mix(disc, texel.a, smoothstep(DOT_BELOW, CRYSTAL_ABOVE, pixelsAcross));
        color *= mix(vec3(1.0), texel.rgb, texel.a);
    }
    FragColor = vec4(color, alpha);
    // Snow blooms nothing; over a bright background it covers the glow by its alpha.
    BrightColor = vec4(0.0, 0.0, 0.0, alpha);
}
