#include "renderer/Camera.h"

#include "core/BoundingBox.h"
#include "core/Log.h"
#include "events/EventHub.h"
#include "events/Input.h"
#include "events/MouseEvent.h"
#include "renderer/OrbitController.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Transform.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr float minFov = 1.0f;
constexpr float maxFov = 45.0f;
constexpr float maxPitch = 89.0f;
// The unit of mouseSensitivity. The turn once scaled with the frame time at a sensitivity
// in degrees per second per pixel; this keeps the feel of the default at 60 frames a
// second, now at any frame rate.
constexpr float degreesPerSensitivityUnit = 1.0f / 60.0f;

// Into [0, 360), however many turns away.
float wrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // A tiny negative angle rounds up to exactly 360 when brought back.
    return wrapped < 360.0f ? wrapped : 0.0f;
}

glm::mat4 perspective(float fov, float aspectRatio, float nearPlane, float farPlane)
{
    if (std::isinf(farPlane))
        return glm::infinitePerspective(glm::radians(fov), aspectRatio, nearPlane);
    return glm::perspective(glm::radians(fov), aspectRatio, nearPlane, farPlane);
}

} // namespace

Camera::Camera(float fov, float aspectRatio, float nearPlane, float farPlane,
               std::shared_ptr<Transform> transform)
    : fov(fov),
      aspectRatio(aspectRatio),
      nearPlane(nearPlane),
      farPlane(farPlane),
      projection(perspective(fov, aspectRatio, nearPlane, farPlane)),
      transform(std::move(transform))
{
    EventHub::subscribe(EventType::KeyPressed, this);
    EventHub::subscribe(EventType::KeyRepeat, this);
    EventHub::subscribe(EventType::MouseScrolled, this);
}

void Camera::onEvent(Event& event)
{
    if (event.getType() != EventType::MouseScrolled || Input::isMouseCapturedByGui())
        return;
    const float steps = static_cast<MouseScrolledEvent&>(event).getYOffset();
    if (controller) {
        controller->dolly(steps);
        return;
    }
    if (fov >= minFov && fov <= maxFov)
        fov -= steps;
    fov = std::clamp(fov, minFov, maxFov);
}

void Camera::update(float deltaTime)
{
    if (controller) {
        takePose(controller->update(fov, aspectRatio));
    } else {
        move(deltaTime);
        look();
    }
    buildMatrices();
    applyToShader();
    share();
}

void Camera::applyToShader() const
{
    const auto shader = ShaderLibrary::activeShader();
    shader->setMat4("u_ProjectionMatrix", projection);
    shader->setMat4("u_ViewMatrix", view);
    shader->setVec3("u_CameraPos", transform->position);
}

void Camera::setAspectRatio(float ratio)
{
    if (ratio > 0.0f && std::isfinite(ratio))
        aspectRatio = ratio;
}

void Camera::setClipPlanes(float nearDistance, float farDistance)
{
    if (!(nearDistance > 0.0f && std::isfinite(nearDistance) && nearDistance < farDistance)) {
        Log::getLogger()->error("Invalid camera clip planes: near {0}, far {1}; they need 0 < near < far",
                                nearDistance, farDistance);
        return;
    }
    nearPlane = nearDistance;
    farPlane = farDistance;
}

void Camera::lookAt(const glm::vec3& point)
{
    const float distance = glm::length(point - transform->position);
    if (!(distance > 0.0f && std::isfinite(distance))) {
        Log::getLogger()->error("A camera cannot look at ({0}, {1}, {2}) from ({3}, {4}, {5})", point.x, point.y,
                                point.z, transform->position.x, transform->position.y, transform->position.z);
        return;
    }
    transform->setRotation(anglesLookingAlong(point - transform->position));
}

void Camera::frame(const BoundingBox& box)
{
    if (controller) {
        controller->frame(box);
        return;
    }
    takePose(frameBox(box, fov, aspectRatio, transform->getOrientation() * glm::vec3(0.0f, 0.0f, -1.0f)).pose);
}

void Camera::setController(std::shared_ptr<OrbitController> newController)
{
    controller = std::move(newController);
}

void Camera::takePose(const CameraPose& pose)
{
    transform->setPosition(pose.position);
    transform->setRotation(pose.rotation);
    nearPlane = pose.clip.nearPlane;
    farPlane = pose.clip.farPlane;
}

// Each key on its own: opposite keys cancel, diagonals add up.
void Camera::move(float deltaTime)
{
    const glm::vec3 front = transform->front;
    const glm::vec3 right = glm::normalize(glm::cross(front, transform->up));
    if (Input::isKeyPressed(GLFW_KEY_W))
        transform->translate(front * movementSpeed, deltaTime);
    if (Input::isKeyPressed(GLFW_KEY_S))
        transform->translate(-front * movementSpeed, deltaTime);
    if (Input::isKeyPressed(GLFW_KEY_A))
        transform->translate(-right * movementSpeed, deltaTime);
    if (Input::isKeyPressed(GLFW_KEY_D))
        transform->translate(right * movementSpeed, deltaTime);
}

// A drag turns from its second update on: the first only notes where the cursor is, so
// pressing the button never turns the view by however far the cursor moved before.
void Camera::look()
{
    const auto [x, y] = Input::getMousePosition();
    const bool held = Input::isMouseButtonPressed(GLFW_MOUSE_BUTTON_LEFT);
    if (held && !dragging)
        takeAnglesOfView();
    if (held && dragging)
        transform->setRotation(
            turnedByMouse(transform->getRotation(), {x - lastMouseX, y - lastMouseY}, mouseSensitivity));
    dragging = held;
    lastMouseX = x;
    lastMouseY = y;
}

// The path follower turns the transform by its quaternion alone and leaves the Euler
// angles where they were; a drag must start from the view on screen, not snap back to
// those stale angles.
void Camera::takeAnglesOfView()
{
    const glm::quat ofAngles(glm::radians(transform->getRotation()));
    if (std::abs(glm::dot(ofAngles, transform->getOrientation())) > 0.999999f)
        return;
    transform->setRotation(anglesLookingAlong(transform->getOrientation()));
}

glm::vec3 Camera::anglesLookingAlong(const glm::quat& orientation)
{
    return anglesLookingAlong(orientation * glm::vec3(0.0f, 0.0f, -1.0f));
}

// The front (0, 0, -1) pitched by p, then yawed by y, is (-cos p sin y, sin p, -cos p cos y).
glm::vec3 Camera::anglesLookingAlong(const glm::vec3& direction)
{
    const glm::vec3 front = glm::normalize(direction);
    const float pitch = glm::degrees(std::asin(std::clamp(front.y, -1.0f, 1.0f)));
    const float yaw = glm::degrees(std::atan2(-front.x, -front.z));
    return {std::clamp(pitch, -maxPitch, maxPitch), wrapDegrees(yaw), 0.0f};
}

glm::vec3 Camera::turnedByMouse(glm::vec3 angles, glm::vec2 cursorMove, float sensitivity)
{
    const float degreesPerPixel = sensitivity * degreesPerSensitivityUnit;
    angles.x = std::clamp(angles.x - cursorMove.y * degreesPerPixel, -maxPitch, maxPitch);
    angles.y = wrapDegrees(angles.y - cursorMove.x * degreesPerPixel);
    return angles;
}

void Camera::setOrthographic(float halfHeight)
{
    if (!(halfHeight > 0.0f && std::isfinite(halfHeight))) {
        Log::getLogger()->error("Invalid orthographic camera height: {0}; it needs to be above 0", halfHeight);
        return;
    }
    orthographicHalfHeight = halfHeight;
}

void Camera::setPerspective()
{
    orthographicHalfHeight.reset();
}

void Camera::buildMatrices()
{
    if (orthographicHalfHeight) {
        const float h = *orthographicHalfHeight;
        projection = glm::ortho(-h * aspectRatio, h * aspectRatio, -h, h, nearPlane, farPlane);
    } else {
        projection = perspective(fov, aspectRatio, nearPlane, farPlane);
    }
    if (controller) {
        view = viewOfOrientation();
        return;
    }
    const glm::vec3 eye = transform->position;
    const glm::vec3 centre = automatic ? target : eye + transform->front;
    view = glm::lookAt(eye, centre, transform->up);
}

// The transform's front and up are those of its last applyToShader, which came before the
// controller's pose of this update: the orientation is already the new one.
glm::mat4 Camera::viewOfOrientation() const
{
    const glm::vec3 eye = transform->position;
    const glm::quat& orientation = transform->getOrientation();
    return glm::lookAt(eye, eye + orientation * glm::vec3(0.0f, 0.0f, -1.0f), orientation * glm::vec3(0.0f, 1.0f, 0.0f));
}

void Camera::share() const
{
    RenderHub::sharedUniformData->view = view;
    RenderHub::sharedUniformData->projection = projection;
}

} // namespace ZarvoLight
