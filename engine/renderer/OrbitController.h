#pragma once

#include "core/BoundingBox.h"
#include "renderer/CameraFraming.h"

#include <glm/glm.hpp>

#include <optional>

namespace ZarvoLight {

// Turns a camera round a target, as a model viewer does. Attached to a camera
// (Camera::setController), it is driven by the camera's update and wheel:
// - left drag orbits: the yaw turns round the world up, the pitch stops short of the poles;
// - right or middle drag pans: target and eye move together in the view plane, by a
//   share of the distance per pixel, so it feels the same at any model size;
// - the wheel dollies: the distance changes by a factor per step, within a range set by
//   the size of the framed box.
// Input the GUI has is the GUI's: no drag starts while it has the mouse, and a drag whose
// button went down over the GUI does nothing until the button is released.
//
// Until it is given a box it frames the unit sphere about the origin.
class OrbitController {
public:
    // Frames `box` (world units) at the next update, with the camera's field of view and
    // aspect ratio, looking the way the controller looks now: the target becomes the
    // box's centre and the distance the framing distance.
    void frame(const BoundingBox& box);
    // Looks from `eye` at `lookedAt` (world units) from the next update on, as another
    // renderer's camera is placed; `box` (world units) is what the clip planes keep in
    // view and what sets the dolly's range. Without an eye it looks at `lookedAt` from
    // where framing `box` puts it. An eye on the point looked at keeps the view's angles
    // and stands back by the framing distance. `frame` ends the placement.
    void place(const std::optional<glm::vec3>& eye, const glm::vec3& lookedAt, const BoundingBox& box);
    // Whether a box given to `frame` or `place` waits for the next update.
    bool isFramePending() const { return framePending; }
    // Moves the eye towards the target by `steps` wheel steps (away for negative steps).
    void dolly(float steps);
    // Once per frame, from the camera: frames a box given since the last update, follows
    // the mouse, and returns the pose the camera takes. fov in degrees, aspect ratio
    // width / height. Reads the polled mouse (buttons and cursor).
    CameraPose update(float fovDegrees, float aspectRatio);

    // The point looked at and turned round, world units.
    glm::vec3 target{0.0f};
    // From the eye to the target, world units.
    float distance = 1.0f;
    // Euler angles of the view in degrees: x pitch within [-89, 89], y yaw in [0, 360).
    glm::vec3 angles{-20.0f, 0.0f, 0.0f};
    // Turn per pixel in sixtieths of a degree, the unit of Camera::mouseSensitivity: the
    // default 20 turns a third of a degree per pixel.
    float orbitSensitivity = 20.0f;
    // Pan per pixel as a share of the distance. The default lets the target's depth follow
    // the cursor at a field of view of 40 degrees in a window 1080 pixels high.
    float panSpeed = 0.00067f;
    // Distance factor per wheel step.
    float dollyFactor = 1.1f;
    // The share of the view a framed box fills on its tighter axis, in (0, 1].
    float fill = defaultFramingFill;
    // What the clip planes hold besides the framed box, world units: the rest of a scene
    // (a floor, a wall, other models) that framing one model must not cut off. Empty,
    // the default: the planes hold the framed box alone, as tightly as depth precision
    // likes.
    BoundingBox alsoInView;

    // The eye `distance` back from `target` against the front of `angles`.
    static glm::vec3 eyeFor(const glm::vec3& target, const glm::vec3& angles, float distance);
    // The eye of an orbit about `target`: theta the azimuth in degrees about +Y from +Z
    // (90 stands on +X), phi the polar angle in degrees from +Y (90 on the horizon),
    // radius in world units: target + radius * (sin phi sin theta, cos phi, sin phi cos theta).
    static glm::vec3 orbitEye(const glm::vec3& target, float thetaDegrees, float phiDegrees, float radius);
    // `target` moved by a cursor move of `cursorMove` window pixels (y downwards) so that
    // the scene follows the cursor: right and down move the target left and up in the
    // view plane of `angles`, `unitsPerPixel` world units per pixel.
    static glm::vec3 panned(const glm::vec3& target, const glm::vec3& angles, glm::vec2 cursorMove,
                            float unitsPerPixel);
    // `distance` after `steps` wheel steps of `factor` (positive steps come closer),
    // kept within [0.01, 100] times the framed sphere's `radius`.
    static float dollied(float distance, float steps, float factor, float radius);

private:
    enum class Drag { None, Orbit, Pan };

    void takeFraming(const CameraFraming& framing);
    void takePlacement(const CameraFraming& framing);
    ClipPlanes clipPlanesFrom(const glm::vec3& eye) const;
    void followMouse();
    static Drag heldDrag();

    // Where `place` asked the camera to stand and look.
    struct Placement {
        std::optional<glm::vec3> eye;
        glm::vec3 lookedAt;
    };

    BoundingBox boxToFrame;
    std::optional<Placement> placement;
    bool framePending = true;
    // The framed sphere: the clip planes keep it in view and the dolly's range follows it.
    glm::vec3 sphereCentre{0.0f};
    float sphereRadius = 1.0f;
    Drag drag = Drag::None;
    // At the previous update no button was held and the GUI did not have the mouse: only
    // then may a press start a drag.
    bool mouseWasFree = false;
    glm::vec2 lastCursor{0.0f};
};

} // namespace ZarvoLight
