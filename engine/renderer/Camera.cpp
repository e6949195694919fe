#include "renderer/Camera.h"

#include "events/EventHub.h"
#include "events/Input.h"
#include "events/MouseEvent.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Transform.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr float minFov = 1.0f;
constexpr float maxFov = 45.0f;
constexpr float maxPitch = 89.0f;

glm::mat4 perspective(float fov, float aspectRatio, float nearPlane, float farPlane)
{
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
    if (event.getType() != EventType::MouseScrolled)
        return;
    if (fov >= minFov && fov <= maxFov)
        fov -= static_cast<MouseScrolledEvent&>(event).getYOffset();
    fov = std::clamp(fov, minFov, maxFov);
}

void Camera::update(float deltaTime)
{
    move(deltaTime);
    look(deltaTime);
    buildMatrices();
    const auto shader = ShaderLibrary::activeShader();
    shader->setMat4("u_ProjectionMatrix", projection);
    shader->setMat4("u_ViewMatrix", view);
    shader->setVec3("u_CameraPos", transform->position);
    share();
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

// Cursor up raises the pitch, cursor right lowers the yaw (turns right). The last
// cursor position is kept even without the button, so pressing it never jumps.
void Camera::look(float deltaTime)
{
    const auto [x, y] = Input::getMousePosition();
    if (Input::isMouseButtonPressed(GLFW_MOUSE_BUTTON_LEFT)) {
        const glm::vec3 turn(mouseSensitivity * (lastMouseY - y), -mouseSensitivity * (x - lastMouseX),
                             0.0f);
        transform->rotate(turn, deltaTime);
        glm::vec3 angles = transform->getRotation();
        angles.x = std::clamp(angles.x, -maxPitch, maxPitch);
        transform->setRotation(angles);
    }
    lastMouseX = x;
    lastMouseY = y;
}

void Camera::buildMatrices()
{
    const glm::vec3 eye = transform->position;
    const glm::vec3 centre = automatic ? target : eye + transform->front;
    view = glm::lookAt(eye, centre, transform->up);
    projection = perspective(fov, aspectRatio, nearPlane, farPlane);
}

void Camera::share() const
{
    RenderHub::sharedUniformData->view = view;
    RenderHub::sharedUniformData->projection = projection;
}

} // namespace ZarvoLight
