/*
 * Moves a transform along a path by a progress fraction and a segment index. While playing, update
 * passes each time step to advance, which moves the fraction on, changes segment when it exceeds 1
 * and writes the blended pose. Reaching the end sets finished but leaves playing true, so reset
 * and then play are needed to run again.
 */
#include "paths/PathFollower.h"

#include "core/Log.h"
#include "paths/Path.h"
#include "scene/Transform.h"

#include <utility>

namespace ZarvoLight {

PathFollower::PathFollower(std::shared_ptr<Transform> transform) : transform(std::move(transform))
{
}

void PathFollower::play()
{
    playing = true;
}

void PathFollower::pause()
{
    playing = false;
}

void PathFollower::reset()
{
    playing = false;
    finished = false;
    progress = 0.0f;
    keyIndex = 0;
}

void PathFollower::update(float dt)
{
    if (path && !finished && playing)
        advance(dt);
}

void PathFollower::advance(float dt)
{
    progress = speed * dt + progress;
    // With four positions the last segment starts at index 2, so passing 1 there finishes. The
    // cast to int keeps the subtraction from wrapping for fewer than two positions.
    if (progress > 1.0f) {
        // The overshoot is dropped, and the pose of the previous step stays at the end.
        if (keyIndex >= static_cast<int>(path->positions.size()) - 2) {
            finished = true;
            return;
        }
        ++keyIndex;
        progress = 0.0f;
    }
    if (!hasSegment(keyIndex)) {
        finished = true;
        return;
    }
    const glm::vec3 position = path->positions[keyIndex] * (1.0f - progress) +
                               path->positions[keyIndex + 1] * progress;
    Log::getLogger()->info("{0}, {1}, {2}", position.x, position.y, position.z);
    transform->setPosition(position);
    transform->setOrientation(path->interpolateRotation(keyIndex, progress));
}

bool PathFollower::hasSegment(int index) const
{
    const auto next = static_cast<std::size_t>(index) + 1;
    return next < path->positions.size() && next < path->rotations.size();
}

} // namespace ZarvoLight
