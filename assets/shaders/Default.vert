#version 430 core

// The lit scene. Vertex inputs are MeshBuffer's attribute locations.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_TexCoord;

uniform mat4 u_ModelMatrix;
// Inverse transpose of the model matrix: normals stay perpendicular under unequal scale.
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewMatrix;
uniform mat4 u_ProjectionMatrix;
// The sun's projection x view, as used to render the shadow map.
uniform mat4 u_LightViewProjectionMatrix;

out VertexData {
    vec3 worldPosition;
    vec3 normal;
    vec2 texCoord;
    vec4 lightSpacePosition;
} vertexOut;

void main()
{
    vec4 world = u_ModelMatrix * vec4(a_Position, 1.0);
    vertexOut.worldPosition = world.xyz;
    vertexOut.normal = u_NormalMatrix * a_Normal;
    vertexOut.texCoord = a_TexCoord;
    vertexOut.lightSpacePosition = u_LightViewProjectionMatrix * world;
    gl_Position = u_ProjectionMatrix * u_ViewMatrix * world;
}
