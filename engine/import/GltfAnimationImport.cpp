/*
 * Turns glTF animation channels into keyframe tracks on scene graph nodes. For each animation a
 * fresh ChannelReader takes the channels whose target is in the node map, has the sampler read and
 * checked as a whole, and only then adds to the animation. Translation, rotation and scale on one
 * node gather in a shared NodeChannel, while morph weights get a MorphChannel of their own. The
 * reader also tracks the latest key time, which becomes the duration after the last channel. A
 * refused channel is logged and leaves the animation as it was.
 */
#include "import/GltfAnimationImport.h"

#include "core/Log.h"
#include "import/GltfAccessor.h"
#include "scene/SceneGraph.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZarvoLight {

namespace {

// Cubic spline keys hold an in-tangent, a value and an out-tangent.
constexpr std::size_t splineParts = 3;

// Any other name, an empty one included, counts as linear.
Interpolation interpolationOf(const std::string& name)
{
    return name == "STEP" ? Interpolation::step
           : name == "CUBICSPLINE" ? Interpolation::cubicSpline
                                   : Interpolation::linear;
}

// What one sampler gives: its key times and, per key, `width` output values for each
// of its parts (one, or three for a spline: all in-tangents, then all values, then all
// out-tangents of the key).
struct SamplerData {
    std::vector<float> times;
    AccessorData<float> output;
    Interpolation interpolation = Interpolation::linear;
    std::size_t width = 0;

    // Part 0 in-tangent, 1 value, 2 out-tangent of a spline; a plain key has a value only.
    const float* at(std::size_t key, std::size_t part) const
    {
        const std::size_t parts = interpolation == Interpolation::cubicSpline ? splineParts : 1;
        // For a spline of 3-wide values, the value of key 2 starts at (2 * 3 + 1) * 3 = 21.
        // Without a spline it starts at 2 * 3 = 6 whatever `part` says, so callers can ask for
        // part 1 in either case.
        return output.values.data() + (key * parts + (parts == 1 ? 0 : part)) * width;
    }
};

// Reads and checks a sampler so that `at` stays inside the output for every key and part.
// `components` is what the target path needs, or 0 when the width must come from the data. Returns
// nothing, with the reason in `failure`, on the first check that fails.
std::optional<SamplerData> readSampler(const tinygltf::Model& model, const tinygltf::AnimationSampler& sampler,
                                       std::size_t components, std::string& failure)
{
    SamplerData data;
    data.interpolation = interpolationOf(sampler.interpolation);
    AccessorData<float> input = readAccessor<float>(model, sampler.input, failure);
    if (input.values.empty())
        return std::nullopt;
    if (input.components != 1) {
        failure = "its input accessor " + std::to_string(sampler.input) + " is not scalar";
        return std::nullopt;
    }
    // Equal neighbouring times pass. The finite test is needed beside the sort test, because
    // comparisons with NaN are false and would let it through as ordered. Once both hold, the last
    // time is the greatest, which ChannelReader::read relies on.
    const bool ordered = std::is_sorted(input.values.begin(), input.values.end()) &&
                         std::all_of(input.values.begin(), input.values.end(), [](float t) { return std::isfinite(t); });
    if (!ordered) {
        failure = "its key times go back, or are not numbers";
        return std::nullopt;
    }
    data.times = std::move(input.values);
    data.output = readAccessor<float>(model, sampler.output, failure);
    if (data.output.values.empty())
        return std::nullopt;
    const std::size_t parts = data.interpolation == Interpolation::cubicSpline ? splineParts : 1;
    const std::size_t keys = data.times.size();
    if (data.interpolation == Interpolation::cubicSpline && keys < 2) {
        failure = "a cubic spline needs two keys at least";
        return std::nullopt;
    }
    // `components` 0: weights, as many per key as the mesh has targets.
    const std::size_t perKey = data.output.values.size() / (keys * parts);
    data.width = components == 0 ? perKey : components;
    // For weights, 5 linear keys and 10 values give a width of 2; with 11 values the width is
    // still 2, but 5 * 2 is not 11 and the sampler is refused. For the other paths the element
    // shape must match as well: 12 floats would fill 4 keys of three, yet are refused when stored
    // as 3 elements of four.
    const bool fits = perKey > 0 && data.output.values.size() == keys * parts * data.width &&
                      (components == 0 || static_cast<std::size_t>(data.output.components) == components);
    if (!fits) {
        failure = "its output accessor " + std::to_string(sampler.output) + " has " +
                  std::to_string(data.output.count) + " elements of " + std::to_string(data.output.components) +
                  " for " + std::to_string(keys) + " keys";
        return std::nullopt;
    }
    return data;
}

// Builds one key's value from consecutive floats. Only the specializations below exist, so a track
// of another type needs its own.
template <typename Value>
Value valueOf(const float* at);

template <>
glm::vec3 valueOf<glm::vec3>(const float* at)
{
    return glm::vec3(at[0], at[1], at[2]);
}

// glTF stores x, y, z, w.
template <>
glm::quat valueOf<glm::quat>(const float* at)
{
    // The glm constructor takes w first, hence index 3 leads.
    return glm::quat(at[3], at[0], at[1], at[2]);
}

// Expects data whose width matches Value, 3 for a vector and 4 for a quaternion, as valueOf reads
// that many floats unchecked.
template <typename Value>
Track<Value> trackOf(const SamplerData& data)
{
    Track<Value> track;
    track.interpolation = data.interpolation;
    const bool spline = data.interpolation == Interpolation::cubicSpline;
    for (std::size_t k = 0; k < data.times.size(); ++k) {
        Keyframe<Value> key;
        key.time = data.times[k];
        key.value = valueOf<Value>(data.at(k, 1));
        // Other interpolations have no tangents in the data, so the key keeps its default ones.
        if (spline) {
            key.inTangent = valueOf<Value>(data.at(k, 0));
            key.outTangent = valueOf<Value>(data.at(k, 2));
        }
        track.keys.push_back(key);
    }
    return track;
}

// Like trackOf, but each key holds a vector of `width` weights, a number known only from the data.
MorphChannel morphChannelOf(const SamplerData& data, std::size_t node)
{
    MorphChannel channel;
    channel.node = node;
    channel.interpolation = data.interpolation;
    const bool spline = data.interpolation == Interpolation::cubicSpline;
    const auto weights = [&](std::size_t k, std::size_t part) {
        const float* at = data.at(k, part);
        return std::vector<float>(at, at + data.width);
    };
    for (std::size_t k = 0; k < data.times.size(); ++k) {
        Keyframe<std::vector<float>> key;
        key.time = data.times[k];
        key.value = weights(k, 1);
        if (spline) {
            key.inTangent = weights(k, 0);
            key.outTangent = weights(k, 2);
        }
        channel.keys.push_back(std::move(key));
    }
    return channel;
}

// Reads the channels of one animation into `animation`, a NodeChannel per node moved.
class ChannelReader {
public:
    // The model, graph and path are kept by reference and must outlive the reader.
    ChannelReader(const tinygltf::Model& model, const SceneGraph& graph, const std::string& modelPath)
        : model(model), graph(graph), modelPath(modelPath)
    {
    }

    // Adds one channel of `source` to `animation`, or logs why not. `channelIndex` must be valid
    // in `source`, and `node` must be an index into the graph's nodes, since neither is checked
    // here.
    void read(const tinygltf::Animation& source, std::size_t channelIndex, std::size_t node, Animation& animation)
    {
        const tinygltf::AnimationChannel& channel = source.channels[channelIndex];
        const std::string& path = channel.target_path;
        // 0 tells readSampler to work out the number of weights itself. An unknown path also gets
        // 3 here, but is refused before the number is used.
        const std::size_t components = path == "rotation" ? 4 : path == "weights" ? 0 : 3;
        std::string failure;
        std::optional<SamplerData> data;
        if (path != "translation" && path != "rotation" && path != "scale" && path != "weights")
            failure = "its path " + path + " is not one glTF defines";
        else if (channel.sampler < 0 || static_cast<std::size_t>(channel.sampler) >= source.samplers.size())
            failure = "its sampler " + std::to_string(channel.sampler) + " is not in the animation";
        else
            data = readSampler(model, source.samplers[static_cast<std::size_t>(channel.sampler)], components, failure);
        if (!data) {
            Log::getLogger()->error("Skipped channel {0} of animation {1} of {2}: {3}", channelIndex, animation.name,
                                    modelPath, failure);
            return;
        }
        // Reached only by channels that were read, so a skipped one cannot lengthen the animation.
        // A rotation ending at 1.5 and weights ending at 2 give 2.
        latest = std::max(latest, data->times.back());
        if (path == "weights") {
            animation.morphs.push_back(morphChannelOf(*data, node));
            return;
        }
        // Asked for only after the sampler was read: a broken channel must not leave an empty
        // NodeChannel behind, or importGltfAnimations would keep an animation that moves nothing.
        // A second channel for the same node and path replaces the first one's track.
        NodeChannel& target = channelFor(animation, node);
        if (path == "translation")
            target.translation = trackOf<glm::vec3>(*data);
        else if (path == "rotation")
            target.rotation = trackOf<glm::quat>(*data);
        else
            target.scale = trackOf<glm::vec3>(*data);
    }

    float getLatest() const { return latest; }

private:
    // Finds the node's channel or appends one. The reference points into animation.nodes and may
    // dangle after the next append, so it is to be used at once.
    NodeChannel& channelFor(Animation& animation, std::size_t node)
    {
        const auto known = std::find_if(animation.nodes.begin(), animation.nodes.end(),
                                        [node](const NodeChannel& channel) { return channel.node == node; });
        if (known != animation.nodes.end())
            return *known;
        NodeChannel channel;
        channel.node = node;
        // The node's local transform is given as the rest when the channel is made, before any
        // track is set, as an animation may move only some of translation, rotation and scale.
        setRest(channel, graph.getNodes()[node].local);
        animation.nodes.push_back(std::move(channel));
        return animation.nodes.back();
    }

    const tinygltf::Model& model;
    const SceneGraph& graph;
    const std::string& modelPath;
    // Starts at 0, so the duration is never negative.
    float latest = 0.0f;
};

} // namespace

std::vector<Animation> importGltfAnimations(const tinygltf::Model& model, const std::map<int, std::size_t>& graphNodes,
                                            const SceneGraph& graph, const std::string& modelPath)
{
    std::vector<Animation> animations;
    for (std::size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& source = model.animations[a];
        Animation animation;
        // The number is the position in the file, so it does not shift when an earlier animation
        // is left out.
        animation.name = source.name.empty() ? "Animation " + std::to_string(a) : source.name;
        // One reader per animation, so that the latest time of one does not carry over into the
        // next.
        ChannelReader reader(model, graph, modelPath);
        for (std::size_t c = 0; c < source.channels.size(); ++c) {
            const auto node = graphNodes.find(source.channels[c].target_node);
            if (node != graphNodes.end())
                reader.read(source, c, node->second, animation);
        }
        animation.duration = reader.getLatest();
        if (!animation.nodes.empty() || !animation.morphs.empty())
            animations.push_back(std::move(animation));
    }
    return animations;
}

} // namespace ZarvoLight
