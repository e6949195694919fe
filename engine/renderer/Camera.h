#pragma once

#include "events/EventListener.h"
#include "renderer/CameraFraming.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>

namespace ZarvoLight {

struct BoundingBox;
class OrbitController;
class Transform;

// Turns the pose of a shared Transform into the frame's view and projection. Every
// update moves the transform with W, A, S, D, turns it with the mouse while the left
// button is held, sends "u_ProjectionMatrix", "u_ViewMatrix" and "u_CameraPos" to the
// active shader and copies view and projection into RenderHub::sharedUniformData.
// The mouse wheel changes the field of view.
//
// With a controller attached, the controller moves the camera instead: each update takes
// its pose (position, angles, clip planes) and the wheel goes to it; the keys, the mouse
// look, the wheel zoom and `automatic` then do nothing.
class Camera : public EventListener {
public:
    // fov in degrees, aspect ratio width / height, planes in world units; the ratio and
    // the planes can be changed later. Subscribes to key-pressed, key-repeat and
    // mouse-scrolled events.
    Camera(float fov, float aspectRatio, float nearPlane, float farPlane,
           std::shared_ptr<Transform> transform);

    // The wheel: the vertical offset is subtracted from fov while it lies in [1, 45],
    // then fov is clamped to [1, 45]; with a controller it dollies instead. Ignored
    // while the GUI has the mouse.
    void onEvent(Event& event) override;
    // deltaTime in seconds. Without a controller, reads the transform's front and up as
    // its last applyToShader left them; with one, the view is built from the pose the
    // controller gave in this update.
    void update(float deltaTime);
    // Sends the view and projection of the last update, and the position, to the active
    // shader without moving: for each further program drawn from the same view.
    void applyToShader() const;

    // Width / height. Cheap enough for every frame; a ratio that is not a positive
    // number (a minimised window's framebuffer is 0 x 0) keeps the last one.
    void setAspectRatio(float ratio);
    float getAspectRatio() const { return aspectRatio; }
    // World units, 0 < near < far; other planes are logged and the old ones kept. A far
    // plane of infinity draws everything beyond the near one (perspective only).
    void setClipPlanes(float nearDistance, float farDistance);
    // Projects orthographically from now on, seeing `halfHeight` world units (> 0; other
    // heights are logged and ignored) above and below its axis and that times the
    // aspect ratio to either side; `fov` is then unused. setPerspective returns to the
    // field of view.
    void setOrthographic(float halfHeight);
    void setPerspective();
    bool isOrthographic() const { return orthographicHalfHeight.has_value(); }
    float getNearPlane() const { return nearPlane; }
    float getFarPlane() const { return farPlane; }
    // Turns the transform towards `point` (world units), its Euler angles and quaternion
    // alike, with no roll; the pitch stops at [-89, 89] as everywhere in the camera. An
    // attached controller sets the pose again at the next update.
    void lookAt(const glm::vec3& point);
    // Moves and turns the transform so that `box` (world units) fills the view, looking
    // the way the camera looks now, and fits the clip planes to it. With a controller
    // attached the controller frames it instead, at the next update.
    void frame(const BoundingBox& box);
    // Null detaches the controller and gives the camera back its own controls.
    void setController(std::shared_ptr<OrbitController> newController);
    const std::shared_ptr<OrbitController>& getController() const { return controller; }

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
    // The same for a direction of any non-zero length.
    static glm::vec3 anglesLookingAlong(const glm::vec3& direction);

private:
    void move(float deltaTime);
    void look();
    void takeAnglesOfView();
    void takePose(const CameraPose& pose);
    void buildMatrices();
    glm::mat4 viewOfOrientation() const;
    void share() const;

    // Cursor at the previous update, window pixels with y downwards.
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
    // The left button was held (and not the GUI's) at the previous update.
    bool dragging = false;
    float aspectRatio;
    float nearPlane;
    float farPlane;
    std::optional<float> orthographicHalfHeight;
    glm::vec3 target{0.0f};
    glm::mat4 projection;
    glm::mat4 view;
    std::shared_ptr<Transform> transform;
    std::shared_ptr<OrbitController> controller;
};

} // namespace ZarvoLight
