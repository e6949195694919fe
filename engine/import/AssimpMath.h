#pragma once

#include <assimp/matrix4x4.h>
#include <assimp/quaternion.h>
#include <assimp/vector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ZarvoLight {

// assimp's vectors, quaternions and matrices as glm's, for the model import.

inline glm::vec3 toGlm(const aiVector3D& v)
{
    return {v.x, v.y, v.z};
}

// Normalised: files store rotations rounded.
inline glm::quat toGlm(const aiQuaternion& q)
{
    return glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
}

// assimp's matrices are row-major, glm's column-major.
inline glm::mat4 toGlm(const aiMatrix4x4& m)
{
    return glm::transpose(glm::mat4(m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1,
                                    m.d2, m.d3, m.d4));
}

} // namespace ZarvoLight
