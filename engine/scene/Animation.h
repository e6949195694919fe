#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace ZarvoLight {

// How a track moves between two keys: `step` holds the earlier key's value until the
// later key's time, `linear` blends (rotations along the shorter arc), `cubicSpline`
// follows the Hermite curve through the two values with the earlier key's out-tangent
// and the later key's in-tangent, both scaled by the time between the keys (a rotation
// so found is normalised).
enum class Interpolation { step, linear, cubicSpline };

template <typename Value>
struct Keyframe {
    // Seconds from the animation's start.
    float time = 0.0f;
    Value value{};
    // Per second; read by cubicSpline tracks only.
    Value inTangent{};
    Value outTangent{};
};

// Keys sorted by time. Before the first key a track holds the first value, after the
// last the last; an empty track has no value of its own.
template <typename Value>
struct Track {
    std::vector<Keyframe<Value>> keys;
    Interpolation interpolation = Interpolation::linear;
};

// The value of a non-empty track at `time` (seconds).
glm::vec3 sample(const Track<glm::vec3>& track, float time);
glm::quat sample(const Track<glm::quat>& track, float time);

// The stretch of a track about one time, copied out of it: from `start` until `end`
// (seconds) the track moves from `from` to `to`, so that a time within it is sampled
// without reading the track's keys again. Before the first key, after the last, on a
// step and on an empty track, `from` and `to` are the value held. A default segment
// holds no time.
template <typename Value>
struct Segment {
    float start = 0.0f;
    float end = 0.0f;
    bool blends = false;
    Value from{};
    Value to{};
    // On a cubicSpline track: `from`'s out-tangent and `to`'s in-tangent, each times
    // end - start.
    bool cubic = false;
    Value fromTangent{};
    Value toTangent{};

    bool holds(float time) const { return time >= start && time < end; }
    // How far `time` has come from `from` to `to`, 0 to 1.
    float fraction(float time) const { return blends ? (time - start) / (end - start) : 0.0f; }
};

// The segment of `track` about `time`; an empty track holds `rest` at every time.
Segment<glm::vec3> segmentAt(const Track<glm::vec3>& track, const glm::vec3& rest, float time);
Segment<glm::quat> segmentAt(const Track<glm::quat>& track, const glm::quat& rest, float time);
glm::vec3 sample(const Segment<glm::vec3>& segment, float time);
glm::quat sample(const Segment<glm::quat>& segment, float time);

// glTF's cubic spline between two values with tangents already scaled by the key
// interval, at `t` from 0 (`from`) to 1 (`to`).
template <typename Value>
Value hermite(const Value& from, const Value& fromTangent, const Value& to, const Value& toTangent, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return from * (2.0f * t3 - 3.0f * t2 + 1.0f) + fromTangent * (t3 - 2.0f * t2 + t) + to * (-2.0f * t3 + 3.0f * t2) +
           toTangent * (t3 - t2);
}

// One node's movement. A node's local matrix is translation * rotation * scale; a part
// whose track is empty keeps the node's own (rest) value from the file.
struct NodeChannel {
    // In the SceneGraph of the object the animation poses.
    std::size_t node = 0;
    Track<glm::vec3> translation;
    Track<glm::quat> rotation;
    Track<glm::vec3> scale;
    glm::vec3 restTranslation{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restScale{1.0f};
};

// Where a NodeChannel's three tracks stood when it was last sampled.
struct ChannelSegments {
    Segment<glm::vec3> translation;
    Segment<glm::quat> rotation;
    Segment<glm::vec3> scale;
};

// The rest values that compose `local` (a mirroring goes into the x scale).
void setRest(NodeChannel& channel, const glm::mat4& local);

// The node's local matrix at `time` (seconds).
glm::mat4 localAt(const NodeChannel& channel, float time);
// The same, renewing only the segments that no longer hold `time`: an animation played
// forward reads its keys once per key, not once per frame, which keeps posing within the
// few cache lines the segments take.
glm::mat4 localAt(const NodeChannel& channel, ChannelSegments& segments, float time);

// The morph target weights of the meshes placed at one node. Each key holds a weight
// for every target (0 where the file names none), and on a cubicSpline channel a
// tangent for each in both its tangent lists.
struct MorphChannel {
    std::size_t node = 0;
    std::vector<Keyframe<std::vector<float>>> keys;
    Interpolation interpolation = Interpolation::linear;
};

// The weight of morph target `target` at `time` (seconds); 0 for a target the keys do
// not reach, or a channel without keys.
float weightAt(const MorphChannel& channel, std::size_t target, float time);

// One of a file's animations, in seconds, on the node indices of one SceneGraph.
struct Animation {
    std::string name;
    // Covers every key: the later of the duration the file states and its last key.
    float duration = 0.0f;
    std::vector<NodeChannel> nodes;
    std::vector<MorphChannel> morphs;
};

} // namespace ZarvoLight
