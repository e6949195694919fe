/*
 * Composes position, orientation and scale into a model matrix and sends it with its normal matrix
 * to the active shader. The setters change the pose alone: front, up and modelMatrix stay stale
 * until the next applyToShader. A child therefore follows its parent's last computed matrix, so
 * the parent has to be applied first. Matrices come from the quaternion, never from the Euler
 * angles.
 */
#include "scene/Transform.h"

#include "renderer/ShaderLibrary.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ZarvoLight {

namespace {

glm::quat quatFromDegrees(const glm::vec3& degrees)
{
    return glm::quat(glm::radians(degrees));
}

} // namespace

Transform::Transform(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale)
    : position(position), scale(scale), orientation(quatFromDegrees(rotation)), rotation(rotation)
{
    updateDerived();
}

void Transform::setPosition(const glm::vec3& newPosition)
{
    position = newPosition;
}

void Transform::translate(const glm::vec3& direction, float amount)
{
    position += direction * amount;
}

void Transform::setScale(const glm::vec3& newScale)
{
    scale = newScale;
}

void Transform::setRotation(const glm::vec3& degrees)
{
    rotation = degrees;
    orientation = quatFromDegrees(degrees);
}

void Transform::setOrientation(const glm::quat& newOrientation)
{
    orientation = newOrientation;
}

void Transform::rotate(const glm::vec3& delta, float amount)
{
    const glm::vec3 step = delta * amount;
    rotation += step;
    // One correction only: a yaw that overshoots by more than a turn stays out of range.
    if (rotation.y < 0.0f)
        rotation.y += 360.0f;
    else if (rotation.y > 360.0f)
        rotation.y -= 360.0f;
    orientation = quatFromDegrees(step) * orientation;
}

void Transform::applyToShader()
{
    applyToShader(glm::mat4(1.0f));
}

bool Transform::applyToShader(const glm::mat4& placement)
{
    updateDerived();
    const glm::mat4 placed = modelMatrix * placement;
    const auto shader = ShaderLibrary::activeShader();
    shader->setMat4("u_ModelMatrix", placed);
    shader->setMat3("u_NormalMatrix", glm::transpose(glm::mat3(glm::inverse(placed))));
    // With no rotation, parent or placement, scale (-1, 1, 1) gives a determinant of -1 and true,
    // while (-1, -1, 1) gives 1 and false, being just a half turn.
    return glm::determinant(glm::mat3(placed)) < 0.0f;
}

void Transform::updateDerived()
{
    front = orientation * glm::vec3(0.0f, 0.0f, -1.0f);
    up = orientation * glm::vec3(0.0f, 1.0f, 0.0f);
    modelMatrix = computeModelMatrix();
}

glm::mat4 Transform::computeModelMatrix() const
{
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(orientation) *
                            glm::scale(glm::mat4(1.0f), scale);
    return parent ? parent->modelMatrix * local : local;
}

} // namespace ZarvoLight
