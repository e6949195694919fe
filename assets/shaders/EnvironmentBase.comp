#version 430 core

// The environment's base cube map: linear light, each texel the average of the sky
// over its footprint (2 x 2 filtered taps), or the neutral studio gradient when there
// is no sky. EnvironmentLight mipmaps it afterwards and filters everything else from it.

#include "CubeDirection.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

// Display-encoded, as the sky box shows it.
layout(binding = 0) uniform samplerCube u_Sky;
layout(binding = 0, rgba16f) uniform writeonly imageCube u_Base;

uniform bool u_Studio;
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

void main()
{
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    int face = int(gl_GlobalInvocationID.z);
    vec3 direction = cubeDirection(vec2(texel) + 0.5, face, u_Size);
    vec3 color = u_Studio ? studio(direction) : skyFootprint(texel, face);
    imageStore(u_Base, ivec3(texel, face), vec4(color, 1.0));
}
