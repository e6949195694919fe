#pragma once

#include "scene/Animation.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZarvoLight {

class SceneObject;

// Plays a loaded model's animations on the SceneObject it was made for. It reads no
// clock: the application moves it on, once a frame, with `advance`, and a time set
// with `setTime` shows at once. Posing writes the animated nodes' local matrices into
// the object's SceneGraph and the morph weights into its meshes, then updates the
// graph and places the meshes; it allocates nothing. Nodes and morph targets that the
// playing animation does not move keep their values from the file. A new animator is
// paused at time 0 of the first animation, not looping, at speed 1:
//
//     const auto& animator = object->getAnimator();
//     animator->setLooping(true);
//     animator->play();
//     // every frame:
//     animator->advance(deltaSeconds);
class Animator {
public:
    struct Clip {
        std::string name;
        // Seconds.
        float duration;
    };

    // `animations` are on the node indices of the object's SceneGraph; there is at
    // least one. The animator keeps no strong reference to the object.
    Animator(const std::shared_ptr<SceneObject>& object, std::vector<Animation> animations);

    // The file's animations in order.
    const std::vector<Clip>& getClips() const { return clips; }
    // Switches to the clip of that index at time 0, playing or paused as before; first
    // puts back what the clip before moved. An index out of range is logged and ignored.
    void setAnimation(std::size_t index);
    std::size_t getAnimation() const { return current; }

    // Playing again after a clip that does not loop has reached its end starts it over.
    void play();
    void pause();
    // Pauses and goes back to time 0.
    void stop();
    bool isPlaying() const { return playing; }

    // How fast time runs while playing: 1 as authored, 0 holds still, below 0 backwards.
    void setSpeed(float factor) { speed = factor; }
    float getSpeed() const { return speed; }
    // Looping, time wraps round the clip; otherwise the clip holds its last (or, going
    // backwards, first) pose and pauses there.
    void setLooping(bool loop) { looping = loop; }
    bool isLooping() const { return looping; }

    // Poses at `seconds` into the clip, kept within [0, duration].
    void setTime(float seconds);
    float getTime() const { return time; }
    // Moves time by `deltaSeconds` times the speed when playing, and poses when the pose
    // has changed since the last one.
    void advance(float deltaSeconds);

private:
    // Morph weights of one mesh entry as the file left them.
    struct RestWeights {
        std::size_t entry;
        std::vector<float> weights;
    };

    void rememberRest(const SceneObject& object);
    void restore(SceneObject& object) const;
    void pose();
    float duration() const { return clips[current].duration; }

    std::weak_ptr<SceneObject> object;
    std::vector<Animation> animations;
    std::vector<Clip> clips;
    // Every node that some clip moves, with its local matrix from the file.
    std::vector<std::pair<std::size_t, glm::mat4>> restLocals;
    std::vector<RestWeights> restWeights;
    // The current clip's node channels where they stood when last posed, in its order.
    std::vector<ChannelSegments> segments;
    std::size_t current = 0;
    float time = 0.0f;
    float speed = 1.0f;
    bool playing = false;
    bool looping = false;
    bool posed = false;
};

} // namespace ZarvoLight
