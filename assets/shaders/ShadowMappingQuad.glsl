#type vertex
#version 430 core

// The shadow map shown over the whole screen (ScreenQuadBuffer), for debugging.
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_TexCoord;

out vec2 v_TexCoord;

void main()
{
    v_TexCoord = a_TexCoord;
    gl_Position = vec4(a_Position, 0.0, 1.0);
}

#type fragment
#version 430 core

in vec2 v_TexCoord;

layout(binding = 6) uniform sampler2D u_DepthMap;
// The light projection's planes, world units.
uniform float u_NearPlane;
uniform float u_FarPlane;

layout(location = 0) out vec4 FragColor;

void main()
{
    float depth = texture(u_DepthMap, v_TexCoord).r;
    // The light's projection is orthographic, so depth is linear between the planes:
    // show the distance from the light as a fraction of the far plane.
    float distanceToLight = mix(u_NearPlane, u_FarPlane, depth);
    FragColor = vec4(vec3(distanceToLight / max(u_FarPlane, 1e-4)), 1.0);
}
