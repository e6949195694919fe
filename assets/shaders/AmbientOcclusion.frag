#version 430 core

// How much of the hemisphere over each visible point the scene's own depth fills,
// within u_Radius (world units): 1 open, 0 wholly hidden. Written to red; the
// background (depth 1) is open.

const int SAMPLES = 16;
const float GOLDEN_ANGLE = 2.3999632;
const float TILE_TURN = 6.2831853 / 16.0;

in vec2 v_TexCoord;

layout(binding = 11) uniform sampler2D u_Depth;
uniform mat4 u_Projection;
uniform mat4 u_InverseProjection;
uniform float u_Radius;

layout(location = 0) out vec4 FragColor;

vec3 viewPosition(vec2 uv, float depth)
{
    vec4 position = u_InverseProjection * vec4(vec3(uv, depth) * 2.0 - 1.0, 1.0);
    return position.xyz / position.w;
}

vec3 viewPositionAt(ivec2 texel)
{
    vec2 size = vec2(textureSize(u_Depth, 0));
    return viewPosition((vec2(texel) + 0.5) / size, texelFetch(u_Depth, texel, 0).r);
}

// View-space z of the surface seen at `uv`.
float sceneDepthAt(vec2 uv)
{
    float ndc = texture(u_Depth, uv).r * 2.0 - 1.0;
    return -u_Projection[3][2] / (ndc + u_Projection[2][2]);
}

// From the nearer neighbour on each axis, so that a silhouette does not bend the
// normal of the surface in front of it.
vec3 viewNormal(ivec2 texel, vec3 centre)
{
    vec3 right = viewPositionAt(texel + ivec2(1, 0)) - centre;
    vec3 left = centre - viewPositionAt(texel - ivec2(1, 0));
    vec3 up = viewPositionAt(texel + ivec2(0, 1)) - centre;
    vec3 down = centre - viewPositionAt(texel - ivec2(0, 1));
    vec3 dx = abs(right.z) < abs(left.z) ? right : left;
    vec3 dy = abs(up.z) < abs(down.z) ? up : down;
    return normalize(cross(dx, dy));
}

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(u_Depth, texel, 0).r;
    if (depth >= 1.0) {
        FragColor = vec4(1.0);
        return;
    }
    vec3 centre = viewPosition(v_TexCoord, depth);
    vec3 normal = viewNormal(texel, centre);
    vec3 helper = abs(normal.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(cross(helper, normal));
    vec3 bitangent = cross(normal, tangent);
    // Sixteen turns over a 4 x 4 tile, which the blur's 4 x 4 average cancels.
    ivec2 inTile = texel & 3;
    float turn = TILE_TURN * float(inTile.x * 4 + inTile.y);

    float hidden = 0.0;
    for (int i = 0; i < SAMPLES; ++i) {
        float share = (float(i) + 0.5) / float(SAMPLES);
        // A spiral over the hemisphere, denser near the point.
        float cosine = sqrt(1.0 - share);
        float sine = sqrt(share);
        float angle = float(i) * GOLDEN_ANGLE + turn;
        float reach = u_Radius * mix(0.1, 1.0, share * share);
        vec3 offset = (tangent * cos(angle) * sine + bitangent * sin(angle) * sine + normal * cosine) * reach;
        vec3 probe = centre + offset;
        vec4 clip = u_Projection * vec4(probe, 1.0);
        vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
        float surface = sceneDepthAt(uv);
        // Hidden when the surface seen there lies in front of the probe, by a little to
        // spare the point's own surface; a surface far in front occludes less.
        float inFront = step(probe.z + 0.02 * u_Radius, surface);
        float near = smoothstep(0.0, 1.0, u_Radius / max(abs(centre.z - surface), 1e-6));
        hidden += inFront * near;
    }
    FragColor = vec4(vec3(1.0 - hidden / float(SAMPLES)), 1.0);
}
