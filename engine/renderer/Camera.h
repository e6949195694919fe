#pragma once

#include "events/EventListener.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace ZarvoLight {

class Transform;

// Turns the pose of a shared Transform into the frame's view and projection. Every
// update moves the transform with W, A, S, D, turns it with the mouse while the left
// button is held, sends "u_ProjectionMatrix", "u_ViewMatrix" and "u_CameraPos" to the
// active shader and copies view and projection into RenderHub::sharedUniformData.
// The mouse wheel changes the field of view.
class Camera : public EventListener {
public:
    // fov in degrees; the aspect ratio stays fixed for the camera's life. Subscribes to
    // key-pressed, key-repeat and mouse-scrolled events.
    Camera(float fov, float aspectRatio, float nearPlane, float farPlane,
           std::shared_ptr<Transform> transform);

    // The wheel: the vertical offset is subtracted from fov while it lies in [1, 45],
    // then fov is clamped to [1, 45]. Ignored while the GUI has the mouse.
    void onEvent(Event& event) override;
    // deltaTime in seconds. Reads the transform's front and up as its last
    // applyToShader left them.
    void update(float deltaTime);
    // Sends the view and projection of the last update, and the position, to the active
    // shader without moving: for each further program drawn from the same view.
    void applyToShader() const;

    // World units per second.
    float movementSpeed = 8.0f;
    // Turn per pixel of cursor movement in sixtieths of a degree, whatever the frame
    // rate: the default 10 turns a sixth of a degree per pixel.
    float mouseSensitivity = 10.0f;
    // Vertical field of view in degrees.
    float fov;
    // Look at `target` (the origin) instead of along the transform's front.
    bool automatic = false;

    // Euler angles in degrees (x pitch, y yaw) after the cursor moved by `cursorMove`
    // window pixels (y downwards): up raises the pitch, right lowers the yaw (turns
    // right). The pitch stays within [-89, 89], the yaw within [0, 360).
    static glm::vec3 turnedByMouse(glm::vec3 angles, glm::vec2 cursorMove, float sensitivity);
    // Euler angles in degrees (x pitch, y yaw in [0, 360), no roll) that look along the
    // same front as `orientation`.
    static glm::vec3 anglesLookingAlong(const glm::quat& orientation);

private:
    void move(float deltaTime);
    void look();
    void takeAnglesOfView();
    void buildMatrices();
    void share() const;

    // Cursor at the previous update, window pixels with y downwards.
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
    // The left button was held (and not the GUI's) at the previous update.
    bool dragging = false;
    float aspectRatio;
    float nearPlane;
    float farPlane;
    glm::vec3 target{0.0f};
    glm::mat4 projection;
    glm::mat4 view;
    std::shared_ptr<Transform> transform;
};

} // namespace ZarvoLight
