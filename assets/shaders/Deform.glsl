// Moves a vertex of a deforming mesh from its bind pose to its pose, in the mesh's own
// space: the morph targets first (USE_MORPHING), then the skin (USE_SKINNING). Every
// program that draws such a mesh (lit, depth-only, shadow) moves its vertices here, so
// that they all put it in the same place.

#ifdef USE_MORPHING
// As many targets as ActiveMorphTargets::capacity: the renderer sends those with the
// largest weights.
const int MAX_MORPH_TARGETS = 8;
// Target after target, vertex after vertex: the position delta, then the normal
// delta (xyz; w unused). See MeshBuffer::addMorphTargets.
layout(std430, binding = 5) readonly buffer MorphDeltas {
    vec4 morphDeltas[];
};
uniform int u_MorphVertexCount;
uniform int u_MorphTargetCount;
uniform int u_MorphTargets[MAX_MORPH_TARGETS];
uniform float u_MorphWeights[MAX_MORPH_TARGETS];
#endif

#ifdef USE_SKINNING
// Up to four bones per vertex, into the entry's skin matrices; unused slots weigh 0.
layout(location = 5) in uvec4 a_BoneIndices;
layout(location = 6) in vec4 a_BoneWeights;
// From the mesh's bind pose to the pose, one per bone (SceneObject::getSkin).
layout(std430, binding = 4) readonly buffer SkinMatrices {
    mat4 skinMatrices[];
};
#endif

// The directions turn with the blend of the bones' matrices, as linear blend skinning
// does, rather than with the blend's inverse transpose (which squashes them across a
// bent joint); a bone's own uneven scale is rare enough not to pay for its inverse.
void deform(inout vec3 position, inout vec3 normal, inout vec3 tangent)
{
#ifdef USE_MORPHING
    for (int i = 0; i < u_MorphTargetCount; ++i) {
        int first = 2 * (u_MorphTargets[i] * u_MorphVertexCount + gl_VertexID);
        position += u_MorphWeights[i] * morphDeltas[first].xyz;
        normal += u_MorphWeights[i] * morphDeltas[first + 1].xyz;
    }
#endif
#ifdef USE_SKINNING
    mat4 skin = a_BoneWeights.x * skinMatrices[a_BoneIndices.x] + a_BoneWeights.y * skinMatrices[a_BoneIndices.y] +
                a_BoneWeights.z * skinMatrices[a_BoneIndices.z] + a_BoneWeights.w * skinMatrices[a_BoneIndices.w];
    position = (skin * vec4(position, 1.0)).xyz;
    normal = mat3(skin) * normal;
    tangent = mat3(skin) * tangent;
#endif
}
