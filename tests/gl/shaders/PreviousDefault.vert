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

// As the engine's lit pass now declares it, so that both place every vertex alike and
// only true ties in depth can part the two pictures.
invariant gl_Position;

out VertexData {
    vec3 worldPosition;
    vec3 normal;
    vec2 texCoord;
    vec4 lightSpacePosition;
    // How the depth of the surface's plane through this vertex changes across the shadow
    // map, in light clip space (depth per unit of x and of y). The shadow lookup compares
    // each texel with the surface's own depth there, not at the pixel.
    vec2 shadowSlope;
} vertexOut;

// Surfaces steeper than this to the light (the tangent of the angle between normal and
// light) take this slope; nearer grazing they are in their own shadow anyway.
const float SHADOW_MAX_TANGENT = 10.0;

// The light's projection is orthographic, so its matrix is a rotation scaled per axis:
// a plane's normal in clip space is the world normal through the matrix divided by each
// axis' scale squared, and the plane's depth rises by -n.x / n.z per unit of x.
vec2 shadowSlope(vec3 worldNormal)
{
    mat3 light = mat3(u_LightViewProjectionMatrix);
    mat3 rows = transpose(light);
    vec3 scaleSquared = vec3(dot(rows[0], rows[0]), dot(rows[1], rows[1]), dot(rows[2], rows[2]));
    vec3 n = light * worldNormal / max(scaleSquared, vec3(1e-20));
    // The steepest slope allowed, in clip units: the tangent times depth scale over x scale.
    float limit = SHADOW_MAX_TANGENT * sqrt(scaleSquared.z / max(scaleSquared.x, 1e-20));
    vec2 slope = -n.xy / (abs(n.z) > 1e-20 ? n.z : 1e-20);
    return clamp(slope, -limit, limit);
}

void main()
{
    vec4 world = u_ModelMatrix * vec4(a_Position, 1.0);
    vertexOut.worldPosition = world.xyz;
    vertexOut.normal = u_NormalMatrix * a_Normal;
    vertexOut.texCoord = a_TexCoord;
    vertexOut.lightSpacePosition = u_LightViewProjectionMatrix * world;
    vertexOut.shadowSlope = shadowSlope(vertexOut.normal);
    gl_Position = u_ProjectionMatrix * u_ViewMatrix * world;
}
