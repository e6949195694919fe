/*
 * Turns keyframe tracks into node matrices and morph weights. A binary search finds the keys about
 * a time, the stretch between them is copied into a Segment, and sample blends within it. localAt
 * does so for translation, rotation and scale and composes the results, searching again only when
 * the time leaves a kept segment. weightAt works on the keys directly at each call. setRest goes
 * the other way, splitting a matrix into the values used where a track is empty.
 */
#include "scene/Animation.h"

#include <algorithm>
#include <limits>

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
    // Finds the first key strictly later than `time`, so a time exactly on a key starts the span
    // at that key; of several keys at one time the last wins.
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
    // With keys at 1 s and 3 s, time 1.5 gives 0.5 / 2 = 0.25.
    return {to - 1, to, (time - keys[to - 1].time) / gap};
}

glm::mat4 compose(const glm::vec3& translation, const glm::quat& rotation, const glm::vec3& scale)
{
    // Scaling the rotation's columns equals rotation * scale, so the scale acts along the node's
    // own axes, before the rotation.
    glm::mat4 local = glm::mat4_cast(rotation);
    for (int axis = 0; axis < 3; ++axis)
        local[axis] *= scale[axis];
    local[3] = glm::vec4(translation, 1.0f);
    return local;
}

template <typename Value>
Segment<Value> segmentOf(const Track<Value>& track, const Value& rest, float time)
{
    constexpr float always = std::numeric_limits<float>::infinity();
    const std::vector<Keyframe<Value>>& keys = track.keys;
    // Unbounded on both sides, so a cached segment of an empty track is not looked up again as
    // time moves.
    if (keys.empty())
        return {-always, always, false, rest, rest};
    // Handled before spanAt, whose answer here would be key 0: a segment starting there would not
    // hold `time`.
    if (time < keys.front().time)
        return {-always, keys.front().time, false, keys.front().value, keys.front().value};
    const Span span = spanAt(keys, time, track.interpolation);
    // Taken from the key after `from`, not from `to`, because a step has both at the same key yet
    // must end when the next key begins.
    const float end = span.from + 1 < keys.size() ? keys[span.from + 1].time : always;
    Segment<Value> segment{keys[span.from].time, end, span.from != span.to, keys[span.from].value,
                           keys[span.to].value};
    if (segment.blends && track.interpolation == Interpolation::cubicSpline) {
        // Tangents are per second while hermite runs from 0 to 1, so they are scaled by the key
        // interval: a slope of 3 over 2 s becomes 6.
        const float gap = end - segment.start;
        segment.cubic = true;
        segment.fromTangent = keys[span.from].outTangent * gap;
        segment.toTangent = keys[span.to].inTangent * gap;
    }
    return segment;
}

} // namespace

Segment<glm::vec3> segmentAt(const Track<glm::vec3>& track, const glm::vec3& rest, float time)
{
    return segmentOf(track, rest, time);
}

Segment<glm::quat> segmentAt(const Track<glm::quat>& track, const glm::quat& rest, float time)
{
    Segment<glm::quat> segment = segmentOf(track, rest, time);
    // q and -q are the same rotation: blend towards whichever is nearer. A spline's
    // tangents belong to the values as given.
    if (!segment.cubic && glm::dot(segment.from, segment.to) < 0.0f)
        segment.to = -segment.to;
    return segment;
}

glm::vec3 sample(const Segment<glm::vec3>& segment, float time)
{
    const float t = segment.fraction(time);
    if (segment.cubic)
        return hermite(segment.from, segment.fromTangent, segment.to, segment.toTangent, t);
    return glm::mix(segment.from, segment.to, t);
}

glm::quat sample(const Segment<glm::quat>& segment, float time)
{
    const float t = segment.fraction(time);
    if (segment.cubic)
        return glm::normalize(hermite(segment.from, segment.fromTangent, segment.to, segment.toTangent, t));
    return glm::normalize(glm::slerp(segment.from, segment.to, t));
}

glm::vec3 sample(const Track<glm::vec3>& track, float time)
{
    return sample(segmentAt(track, glm::vec3(0.0f), time), time);
}

glm::quat sample(const Track<glm::quat>& track, float time)
{
    return sample(segmentAt(track, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), time), time);
}

glm::mat4 localAt(const NodeChannel& channel, float time)
{
    // Default segments have start equal to end and so hold no time, which makes the call below
    // look up all three.
    ChannelSegments fresh;
    return localAt(channel, fresh, time);
}

glm::mat4 localAt(const NodeChannel& channel, ChannelSegments& segments, float time)
{
    // holds compares times only, so the segments must have been filled from this same channel,
    // with its keys unchanged since.
    if (!segments.translation.holds(time))
        segments.translation = segmentAt(channel.translation, channel.restTranslation, time);
    if (!segments.rotation.holds(time))
        segments.rotation = segmentAt(channel.rotation, channel.restRotation, time);
    if (!segments.scale.holds(time))
        segments.scale = segmentAt(channel.scale, channel.restScale, time);
    return compose(sample(segments.translation, time), sample(segments.rotation, time), sample(segments.scale, time));
}

void setRest(NodeChannel& channel, const glm::mat4& local)
{
    glm::mat3 axes(local);
    channel.restTranslation = glm::vec3(local[3]);
    for (int axis = 0; axis < 3; ++axis)
        channel.restScale[axis] = glm::length(axes[axis]);
    // A quaternion cannot express a mirroring, so one axis takes the sign. A matrix scaling by (2,
    // -3, 1) becomes scale (-2, 3, 1) with a half turn about z, which composes to the same matrix.
    if (glm::determinant(axes) < 0.0f)
        channel.restScale.x = -channel.restScale.x;
    // Dividing by the signed scale leaves unit axes for the quaternion; a zero scale is not
    // divided by.
    for (int axis = 0; axis < 3; ++axis)
        axes[axis] = channel.restScale[axis] != 0.0f ? axes[axis] / channel.restScale[axis] : axes[axis];
    channel.restRotation = glm::normalize(glm::quat_cast(axes));
}

float weightAt(const MorphChannel& channel, std::size_t target, float time)
{
    // spanAt returns index 0 for an empty list, so this must come first.
    if (channel.keys.empty())
        return 0.0f;
    const Span span = spanAt(channel.keys, time, channel.interpolation);
    const auto at = [target](const std::vector<float>& list) { return target < list.size() ? list[target] : 0.0f; };
    const Keyframe<std::vector<float>>& from = channel.keys[span.from];
    const Keyframe<std::vector<float>>& to = channel.keys[span.to];
    // Also serves a spline outside its keys, where both ends are one key and its value is held
    // without using tangents.
    if (channel.interpolation != Interpolation::cubicSpline || span.from == span.to)
        return at(from.value) + (at(to.value) - at(from.value)) * span.fraction;
    const float gap = to.time - from.time;
    return hermite(at(from.value), at(from.outTangent) * gap, at(to.value), at(to.inTangent) * gap, span.fraction);
}

} // namespace ZarvoLight
