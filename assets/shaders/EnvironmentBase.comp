#version 430 core

// The environment's base cube map: linear light, each texel the average of the sky
// over its footprint (2 x 2 filtered taps), of an equirectangular HDR image over its
// footprint, or the neutral studio gradient. EnvironmentLight mipmaps it afterwards
// and filters everything else from it.

#include "CubeDirection.glsl"
#include "EnvironmentEquirect.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

// Display-encoded, as the sky box shows it.
layout(binding = 0) uniform samplerCube u_Sky;
// Linear light, full range, with mip levels (EquirectTexture).
layout(binding = 1) uniform sampler2D u_Image;
layout(binding = 0, rgba32f) uniform writeonly imageCube u_Base;

// What the base is made from.
const int STUDIO = 0;
const int SKY = 1;
const int IMAGE = 2;
uniform int u_Source;
uniform float u_Size;

const float GAMMA = 2.2;

// A soft studio: a light ceiling, a grey horizon and a darker floor, never black, with
// a faint warm key above one side so that round metals show their shape. A fill light:
// the scene's own lights stay the key.
vec3 studio(vec3 direction)
{
    float up = direction.y;
    vec3 floorColor = vec3(0.1, 0.097, 0.094);
    vec3 horizon = vec3(0.3, 0.3, 0.32);
    vec3 ceiling = vec3(0.58, 0.58, 0.62);
    vec3 color = up < 0.0 ? mix(horizon, floorColor, smoothstep(0.0, 0.6, -up))
                          : mix(horizon, ceiling, smoothstep(0.0, 0.8, up));
    float key = pow(max(dot(direction, normalize(vec3(0.6, 0.7, 0.4))), 0.0), 16.0);
    return color + vec3(0.9, 0.84, 0.74) * key;
}

vec3 skyFootprint(ivec2 texel, int face)
{
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            vec2 at = vec2(texel) + (vec2(x, y) + 0.5) / 2.0;
            sum += pow(textureLod(u_Sky, cubeDirection(at, face, u_Size), 0.0).rgb, vec3(GAMMA));
        }
    return sum / 4.0;
}

// The image over the texel's footprint: 2 x 2 taps, each read at the level whose
// texels are at least as wide as the taps lie apart, across and along the image's rows.
// Filtered taps no further apart than the texels they read weigh every texel in full,
// so a sun of one texel keeps its energy.
vec3 imageFootprint(ivec2 texel, int face)
{
    vec2 imageSize = vec2(textureSize(u_Image, 0));
    vec2 st = (vec2(texel) + 0.5) / u_Size * 2.0 - 1.0;
    // The angle between neighbouring taps: the root of the solid angle a tap stands for.
    float tapAngle = (1.0 / u_Size) * pow(1.0 + dot(st, st), -0.75);
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            vec3 direction = cubeDirection(vec2(texel) + (vec2(x, y) + 0.5) / 2.0, face, u_Size);
            float across = 6.28318530718 / imageSize.x * sqrt(max(1.0 - direction.y * direction.y, 1e-6));
            float texelAngle = min(3.14159265359 / imageSize.y, across);
            float level = ceil(max(log2(tapAngle / texelAngle), 0.0));
            sum += textureLod(u_Image, equirectCoordinate(direction), level).rgb;
        }
    return sum / 4.0;
}

vec3 baseColor(ivec2 texel, int face, vec3 direction)
{
    if (u_Source == IMAGE)
        return imageFootprint(texel, face);
    if (u_Source == SKY)
        return skyFootprint(texel, face);
    return studio(direction);
}

void main()
{
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    int face = int(gl_GlobalInvocationID.z);
    vec3 direction = cubeDirection(vec2(texel) + 0.5, face, u_Size);
    vec3 color = baseColor(texel, face, direction);
    imageStore(u_Base, ivec3(texel, face), vec4(color, 1.0));
}
