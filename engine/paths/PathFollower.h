#pragma once

#include <memory>

namespace ZarvoLight {

class Path;
class Transform;

// Moves a shared Transform along a Path, one segment (key point k to k + 1) after the
// other: positions linearly, orientations spherically, each segment in 1 / speed
// seconds of update time whatever its length. Playback does not loop: after the last
// segment the follower stays finished until reset, and play alone does not restart it.
class PathFollower {
public:
    explicit PathFollower(std::shared_ptr<Transform> transform);

    // Does not clear `finished`.
    void play();
    void pause();
    // Stops and rewinds to the first segment; the transform stays where it is until
    // the next step.
    void reset();
    // Advances only while a path is set, playing and not finished. dt in seconds.
    void update(float dt);
    // One step: crosses at most one segment boundary however large dt is, logs the new
    // position and writes position and orientation (not the Euler angles) to the
    // transform. Finishes instead when the next segment is missing: past the last key
    // point, or where the path lacks a position or rotation for it.
    void advance(float dt);

    bool isPlaying() const { return playing; }
    bool isFinished() const { return finished; }

    // Owners assign the path directly and then reset.
    std::shared_ptr<Path> path;
    // Fraction of a segment per second.
    float speed = 0.2f;

private:
    bool hasSegment(int index) const;

    std::shared_ptr<Transform> transform;
    bool playing = false;
    bool finished = false;
    // Within the current segment: 0 at its first key point, 1 at its second.
    float progress = 0.0f;
    int keyIndex = 0;
};

} // namespace ZarvoLight
