/*
 * Turns assimp's animations into the engine's Animation objects, with key times in seconds and
 * channels bound to scene graph nodes by index. importAnimations hands each animation to
 * importAnimation, which looks up every channel's node and builds a NodeChannel or MorphChannel
 * from it. One Clock per animation passes through all the channel builders, converting each key
 * time and keeping the latest. The duration is read from that Clock, so it is right only after the
 * last channel has been converted.
 */
#include "import/AnimationImport.h"

#include "core/Log.h"
#include "import/AssimpMath.h"
#include "scene/SceneGraph.h"

#include <assimp/anim.h>
#include <assimp/scene.h>

#include <algorithm>
#include <optional>

namespace ZarvoLight {

namespace {

// Ticks per second of an animation whose file leaves them out (gives 0).
constexpr double defaultTicksPerSecond = 25.0;

// Converts key times from ticks into seconds and notes the latest.
class Clock {
public:
    // Starts the latest time at the stated duration, so keys can only lengthen the animation. A
    // duration of 50 ticks at the default 25 a second starts it at 2 s, and a key at tick 60 then
    // moves it to 2.4 s.
    explicit Clock(const aiAnimation& animation)
        : ticksPerSecond(animation.mTicksPerSecond > 0.0 ? animation.mTicksPerSecond : defaultTicksPerSecond),
          latest(seconds(animation.mDuration))
    {
    }

    float seconds(double ticks) const { return static_cast<float>(ticks / ticksPerSecond); }

    float key(double ticks)
    {
        const float time = seconds(ticks);
        latest = std::max(latest, time);
        return time;
    }

    float getLatest() const { return latest; }

private:
    // Must stay declared before `latest`: members are initialised in this order, and the first
    // value of `latest` comes from seconds(), which divides by this rate.
    double ticksPerSecond;
    float latest;
};

template <typename Value, typename Key>
Track<Value> trackOf(const Key* keys, unsigned count, Clock& clock)
{
    Track<Value> track;
    for (unsigned k = 0; k < count; ++k)
        track.keys.push_back({clock.key(keys[k].mTime), toGlm(keys[k].mValue)});
    // Puts the keys in time order whatever order the file has them in; keys sharing a time keep
    // their order from the file.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return track;
}

NodeChannel nodeChannel(const aiNodeAnim& source, std::size_t node, const SceneGraph& graph, Clock& clock)
{
    NodeChannel channel;
    channel.node = node;
    // Takes the rest values from the graph, so the model's nodes must already be in it with their
    // local transforms.
    setRest(channel, graph.getNodes()[node].local);
    channel.translation = trackOf<glm::vec3>(source.mPositionKeys, source.mNumPositionKeys, clock);
    channel.rotation = trackOf<glm::quat>(source.mRotationKeys, source.mNumRotationKeys, clock);
    channel.scale = trackOf<glm::vec3>(source.mScalingKeys, source.mNumScalingKeys, clock);
    return channel;
}

// Every key gets a weight for each target that any key names, 0 where it names none.
MorphChannel morphChannel(const aiMeshMorphAnim& source, std::size_t node, Clock& clock)
{
    MorphChannel channel;
    channel.node = node;
    std::size_t targets = 0;
    // A first pass finds the highest target index, so that all keys can have weight lists of one
    // length. If one key names targets 0 and 1 and another only target 3, at 0.5, each gets four
    // weights, and the second key's are 0, 0, 0, 0.5.
    for (unsigned k = 0; k < source.mNumKeys; ++k) {
        const aiMeshMorphKey& key = source.mKeys[k];
        for (unsigned v = 0; v < key.mNumValuesAndWeights; ++v)
            targets = std::max<std::size_t>(targets, key.mValues[v] + 1u);
    }
    for (unsigned k = 0; k < source.mNumKeys; ++k) {
        const aiMeshMorphKey& key = source.mKeys[k];
        std::vector<float> weights(targets, 0.0f);
        for (unsigned v = 0; v < key.mNumValuesAndWeights; ++v)
            weights[key.mValues[v]] = static_cast<float>(key.mWeights[v]);
        channel.keys.push_back({clock.key(key.mTime), std::move(weights)});
    }
    std::stable_sort(channel.keys.begin(), channel.keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return channel;
}

std::string nameOf(const aiAnimation& animation, unsigned index)
{
    const std::string name = animation.mName.C_Str();
    // The index counts the file's slots, null ones included, so a skipped slot leaves a gap in the
    // numbers rather than renaming later animations.
    return name.empty() ? "Animation " + std::to_string(index) : name;
}

} // namespace

Animation importAnimation(const aiAnimation& source, unsigned index, const SceneGraph& graph, std::size_t firstNode,
                          const std::string& modelPath)
{
    Animation animation;
    animation.name = nameOf(source, index);
    Clock clock(source);
    unsigned unmatched = 0;
    for (unsigned c = 0; c < source.mNumChannels; ++c) {
        const aiNodeAnim* channel = source.mChannels[c];
        // A null channel counts as unmatched too, and so lands in the same warning as one whose
        // node is not found.
        const auto node = channel ? graph.findNode(channel->mNodeName.C_Str(), firstNode) : std::nullopt;
        if (node)
            animation.nodes.push_back(nodeChannel(*channel, *node, graph, clock));
        else
            ++unmatched;
    }
    for (unsigned c = 0; c < source.mNumMorphMeshChannels; ++c) {
        const aiMeshMorphAnim* channel = source.mMorphMeshChannels[c];
        const auto node = channel ? graph.findNode(channel->mName.C_Str(), firstNode) : std::nullopt;
        if (node)
            animation.morphs.push_back(morphChannel(*channel, *node, clock));
        else
            ++unmatched;
    }
    if (unmatched > 0)
        Log::getLogger()->warn("Skipped {0} channels of animation {1} of {2}: they name no node of the model",
                               unmatched, animation.name, modelPath);
    animation.duration = clock.getLatest();
    return animation;
}

std::vector<Animation> importAnimations(const aiScene& scene, const SceneGraph& graph, std::size_t firstNode,
                                        const std::string& modelPath)
{
    std::vector<Animation> animations;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        if (scene.mAnimations[a])
            animations.push_back(importAnimation(*scene.mAnimations[a], a, graph, firstNode, modelPath));
    return animations;
}

} // namespace ZarvoLight
