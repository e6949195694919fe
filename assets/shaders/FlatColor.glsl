#type vertex
#version 430 core

// One unlit colour over a mesh (MeshBuffer), for markers and debugging.
layout(location = 0) in vec3 a_Position;

uniform mat4 u_ModelMatrix;
uniform mat4 u_ViewMatrix;
uniform mat4 u_ProjectionMatrix;

void main()
{
    gl_Position = u_ProjectionMatrix * u_ViewMatrix * u_ModelMatrix * vec4(a_Position, 1.0);
}

#type fragment
#version 430 core

uniform vec3 u_Color;

layout(location = 0) out vec4 FragColor;

void main()
{
    FragColor = vec4(u_Color, 1.0);
}
