#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace ZarvoLight {

// Where an object is, how it is turned and how large it is. The rotation is kept
// twice: as Euler angles in degrees (x = pitch, y = yaw, z = roll), which the control
// panel edits and the camera clamps, and as the quaternion that drives every matrix.
// Each operation says which of the two it changes.
//
// Euler angles turn a vector about the fixed X axis by the pitch first, then about Y
// by the yaw, then about Z by the roll (Rz * Ry * Rx).
class Transform {
public:
    Transform(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale);

    void setPosition(const glm::vec3& newPosition);
    void translate(const glm::vec3& direction, float amount);
    void setScale(const glm::vec3& newScale);
    // Replaces the Euler angles and rebuilds the quaternion from them.
    void setRotation(const glm::vec3& degrees);
    const glm::vec3& getRotation() const { return rotation; }
    // Replaces the quaternion only; the Euler angles keep their last values.
    void setOrientation(const glm::quat& newOrientation);
    const glm::quat& getOrientation() const { return orientation; }
    // Turns by delta * amount degrees about the fixed axes. The angles are added (the
    // yaw brought back into range once) and the quaternion is pre-multiplied by the
    // increment; the angles are not re-derived from the quaternion.
    void rotate(const glm::vec3& delta, float amount);

    // Recomputes front, up and modelMatrix, then sets "u_ModelMatrix" and
    // "u_NormalMatrix" (the inverse transpose, right under non-uniform scale) on the
    // active shader.
    void applyToShader();
    // The same with the model matrix times `placement` (a mesh's place in the model).
    // Returns whether that product mirrors (a negative determinant), which turns the
    // winding of every face it draws.
    bool applyToShader(const glm::mat4& placement);
    // T * R * S of the current pose, after the parent's last model matrix; the derived
    // fields are left as they are.
    glm::mat4 computeModelMatrix() const;

    // Prefixes the model matrix as the parent last computed it; no operation assigns one.
    std::shared_ptr<Transform> parent;
    glm::vec3 position;
    glm::vec3 scale;
    // Derived at construction and by applyToShader: (0, 0, -1) and (0, 1, 0) turned by
    // the orientation, and T * R * S.
    glm::vec3 front;
    glm::vec3 up;
    glm::mat4 modelMatrix;

private:
    void updateDerived();

    glm::quat orientation;
    glm::vec3 rotation;
};

} // namespace ZarvoLight
