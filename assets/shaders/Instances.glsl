// A placement read by instance (USE_INSTANCING): the draw list keeps every placement's
// matrices in one buffer, and each view the order of the placements it draws; a draw's
// instances are the view's entries from u_FirstInstance on. An entry holds the
// placement's index in its low 30 bits and, in the shadow pass over cascades, the
// cascade's in the top two. See DrawList and DrawView.
struct Instance {
    mat4 model;
    // The inverse transpose of the model matrix's upper 3 x 3, in the first three columns.
    mat4 normal;
};
layout(std430, binding = 6) readonly buffer Instances {
    Instance instances[];
};
layout(std430, binding = 7) readonly buffer InstanceOrder {
    uint instanceOrder[];
};
uniform int u_FirstInstance;

const uint INSTANCE_INDEX_MASK = 0x3fffffffu;

Instance currentInstance()
{
    return instances[instanceOrder[u_FirstInstance + gl_InstanceID] & INSTANCE_INDEX_MASK];
}

// The cascade the instance draws into.
int currentCascade()
{
    return int(instanceOrder[u_FirstInstance + gl_InstanceID] >> 30);
}
