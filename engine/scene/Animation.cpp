#include "scene/Animation.h"

#include <algorithm>

namespace ZarvoLight {

namespace {

// The pair of keys about `time` and how far `time` is from the first to the second
// (0 to 1). Outside the keys both are the nearest end.
struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
    float fraction = 0.0f;
};

template <typename Value>
Span spanAt(const std::vector<Keyframe<Value>>& keys, float time, Interpolation interpolation)
{
    const auto later = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe<Value>& key) { return t < key.time; });
    if (later == keys.begin())
        return {};
    const auto to = static_cast<std::size_t>(later - keys.begin());
    if (later == keys.end())
        return {to - 1, to - 1, 0.0f};
    const float gap = later->time - keys[to - 1].time;
    if (interpolation == Interpolation::step || !(gap > 0.0f))
        return {to - 1, to - 1, 0.0f};
    return {to - 1, to, (time - keys[to - 1].time) / gap};
}

glm::mat4 compose(const glm::vec3& translation, const glm::quat& rotation, const glm::vec3& scale)
{
    glm::mat4 local = glm::mat4_cast(rotation);
    for (int axis = 0; axis < 3; ++axis)
        local[axis] *= scale[axis];
    local[3] = glm::vec4(translation, 1.0f);
    return local;
}

} // namespace

glm::vec3 sample(const Track<glm::vec3>& track, float time)
{
    const Span span = spanAt(track.keys, time, track.interpolation);
    return glm::mix(track.keys[span.from].value, track.keys[span.to].value, span.fraction);
}

glm::quat sample(const Track<glm::quat>& track, float time)
{
    const Span span = spanAt(track.keys, time, track.interpolation);
    const glm::quat& from = track.keys[span.from].value;
    glm::quat to = track.keys[span.to].value;
    // q and -q are the same rotation: blend towards whichever is nearer.
    if (glm::dot(from, to) < 0.0f)
        to = -to;
    return glm::normalize(glm::slerp(from, to, span.fraction));
}

glm::mat4 localAt(const NodeChannel& channel, float time)
{
    const glm::vec3 translation =
        channel.translation.keys.empty() ? channel.restTranslation : sample(channel.translation, time);
    const glm::quat rotation = channel.rotation.keys.empty() ? channel.restRotation : sample(channel.rotation, time);
    const glm::vec3 scale = channel.scale.keys.empty() ? channel.restScale : sample(channel.scale, time);
    return compose(translation, rotation, scale);
}

float weightAt(const MorphChannel& channel, std::size_t target, float time)
{
    if (channel.keys.empty())
        return 0.0f;
    const Span span = spanAt(channel.keys, time, Interpolation::linear);
    const std::vector<float>& from = channel.keys[span.from].value;
    const std::vector<float>& to = channel.keys[span.to].value;
    const float a = target < from.size() ? from[target] : 0.0f;
    const float b = target < to.size() ? to[target] : 0.0f;
    return a + (b - a) * span.fraction;
}

} // namespace ZarvoLight
