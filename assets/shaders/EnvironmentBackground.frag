#version 430 core

#include "Environment.glsl"
#include "EnvironmentEquirect.glsl"

in vec3 v_Direction;

// Background::Kind's order.
const int ENVIRONMENT = 0;
const int BLUR = 1;
const int COLOR = 2;

uniform int u_Kind;
uniform vec3 u_Color;
uniform float u_BlurRoughness;
// Whether the environment has an image of its own (u_Image, linear, full range).
uniform bool u_HasImage;
uniform sampler2D u_Image;

layout(location = 0) out vec4 FragColor;

// The image at its own sharpness: the sharpest level, so that the seam where its
// columns wrap round shows no line of coarse levels.
vec3 imageRadiance(vec3 direction)
{
    vec2 at = equirectCoordinate(environmentFrame(direction));
    return textureLod(u_Image, at, 0.0).rgb * environment.orientation.z;
}

void main()
{
    vec3 direction = normalize(v_Direction);
    if (u_Kind == COLOR) {
        FragColor = vec4(u_Color, 1.0);
    } else if (u_Kind == ENVIRONMENT) {
        FragColor = vec4(u_HasImage ? imageRadiance(direction) : environmentRadiance(direction, 0.0), 1.0);
    } else if (u_Kind == BLUR) {
        FragColor = vec4(environmentRadiance(direction, u_BlurRoughness), 1.0);
    } else {
        // Transparent: u_Color is the composite's stand-in, which it takes back out.
        FragColor = vec4(u_Color, 0.0);
    }
}
