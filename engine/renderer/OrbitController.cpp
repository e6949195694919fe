/*
 * Keeps a camera's view as a target point, Euler angles and a distance, and derives the eye from
 * them at each update. Requests to frame a box or stand at a given place are only stored; the next
 * update resolves them, since the framing needs the field of view and aspect ratio passed to it.
 * The same update then applies mouse drags and fits the clip planes to the resulting eye. The
 * wheel changes the distance between updates, within limits scaled by the framed sphere's radius.
 */
#include "renderer/OrbitController.h"

#include "events/Input.h"
#include "renderer/Camera.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

namespace ZarvoLight {

namespace {

constexpr float minDistancePerRadius = 0.01f;
constexpr float maxDistancePerRadius = 100.0f;
const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);

} // namespace

void OrbitController::frame(const BoundingBox& box)
{
    boxToFrame = box;
    // A placement left from an earlier call would otherwise send the next update through
    // takePlacement.
    placement.reset();
    framePending = true;
}

void OrbitController::place(const std::optional<glm::vec3>& eye, const glm::vec3& lookedAt, const BoundingBox& box)
{
    boxToFrame = box;
    placement = Placement{eye, lookedAt};
    framePending = true;
}

void OrbitController::dolly(float steps)
{
    // While a box waits to be framed, this change is lost: the next update sets the distance anew.
    distance = dollied(distance, steps, dollyFactor, sphereRadius);
}

CameraPose OrbitController::update(float fovDegrees, float aspectRatio)
{
    if (framePending) {
        // An eye equal to the point looked at would give a zero direction, so the current angles
        // supply the front instead.
        const glm::vec3 front = placement && placement->eye && *placement->eye != placement->lookedAt
                                    ? placement->lookedAt - *placement->eye
                                    : frontOfAngles(angles);
        const CameraFraming framing = frameBox(boxToFrame, fovDegrees, aspectRatio, front, fill);
        if (placement)
            takePlacement(framing);
        else
            takeFraming(framing);
    }
    followMouse();
    const glm::vec3 eye = eyeFor(target, angles, distance);
    return {eye, angles, clipPlanesFrom(eye)};
}

ClipPlanes OrbitController::clipPlanesFrom(const glm::vec3& eye) const
{
    const glm::vec3 front = frontOfAngles(angles);
    if (alsoInView.isEmpty())
        return clipPlanesAround(glm::dot(sphereCentre - eye, front), sphereRadius);
    BoundingBox both = alsoInView;
    both.add(boxToFrame);
    // The depth is signed along the view direction, not the straight distance from the eye, so it
    // turns negative once the centre lies behind the eye.
    return clipPlanesAround(glm::dot(both.center() - eye, front), both.radius());
}

void OrbitController::takeFraming(const CameraFraming& framing)
{
    target = framing.target;
    distance = framing.distance;
    angles = framing.pose.rotation;
    sphereCentre = framing.target;
    sphereRadius = framing.radius;
    framePending = false;
}

// The clip planes and the dolly keep the framed box's sphere, whatever the view.
void OrbitController::takePlacement(const CameraFraming& framing)
{
    // Goes first because it overwrites the target, distance and sphere centre that the following
    // lines replace.
    takeFraming(framing);
    target = placement->lookedAt;
    if (placement->eye && *placement->eye != placement->lookedAt)
        distance = glm::length(*placement->eye - placement->lookedAt);
    sphereCentre = boxToFrame.isEmpty() ? framing.target : boxToFrame.center();
}

// A drag acts from its second update on: the first only notes where the cursor is.
void OrbitController::followMouse()
{
    const auto [x, y] = Input::getMousePosition();
    const glm::vec2 cursor(x, y);
    const Drag held = heldDrag();
    // Changing buttons mid-drag stops the drag: going from right to left finds mouseWasFree false,
    // so nothing moves until every button is released.
    if (held != drag)
        drag = mouseWasFree ? held : Drag::None;
    else if (drag == Drag::Orbit)
        angles = Camera::turnedByMouse(angles, cursor - lastCursor, orbitSensitivity);
    else if (drag == Drag::Pan)
        target = panned(target, angles, cursor - lastCursor, panSpeed * distance);
    mouseWasFree = held == Drag::None && !Input::isMouseCapturedByGui();
    lastCursor = cursor;
}

// Buttons read as released while the GUI has the mouse.
OrbitController::Drag OrbitController::heldDrag()
{
    if (Input::isMouseButtonPressed(GLFW_MOUSE_BUTTON_LEFT))
        return Drag::Orbit;
    if (Input::isMouseButtonPressed(GLFW_MOUSE_BUTTON_RIGHT) || Input::isMouseButtonPressed(GLFW_MOUSE_BUTTON_MIDDLE))
        return Drag::Pan;
    return Drag::None;
}

glm::vec3 OrbitController::eyeFor(const glm::vec3& target, const glm::vec3& angles, float distance)
{
    return target - frontOfAngles(angles) * distance;
}

glm::vec3 OrbitController::orbitEye(const glm::vec3& target, float thetaDegrees, float phiDegrees, float radius)
{
    const float theta = glm::radians(thetaDegrees);
    const float phi = glm::radians(phiDegrees);
    // With theta 0, phi 60 and radius 2 the offset is about (0, 1, 1.73).
    return target + radius * glm::vec3(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
}

glm::vec3 OrbitController::panned(const glm::vec3& target, const glm::vec3& angles, glm::vec2 cursorMove,
                                  float unitsPerPixel)
{
    const glm::vec3 front = frontOfAngles(angles);
    // The cross product vanishes when the front is parallel to the world up, so this relies on the
    // pitch staying short of 90 degrees.
    const glm::vec3 right = glm::normalize(glm::cross(front, worldUp));
    const glm::vec3 up = glm::cross(right, front);
    return target + (-right * cursorMove.x + up * cursorMove.y) * unitsPerPixel;
}

float OrbitController::dollied(float distance, float steps, float factor, float radius)
{
    // Two steps at factor 1.1 take a distance of 10 to 10 / 1.21, about 8.26; two steps back
    // restore it unless the clamp cut in.
    const float moved = distance * std::pow(factor, -steps);
    return std::clamp(moved, minDistancePerRadius * radius, maxDistancePerRadius * radius);
}

} // namespace ZarvoLight
