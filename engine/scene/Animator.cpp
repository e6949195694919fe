/*
 * Turns a clip index and a time into node matrices and morph weights on a scene object. The
 * constructor records the rest values of what the clips move, before it has posed anything.
 * Switching clips, setting the time and advancing it all lead to pose, which samples the current
 * clip's channels at the stored time. The object is held weakly, so posing does nothing once it is
 * gone.
 */
#include "scene/Animator.h"

#include "core/Log.h"
#include "scene/Mesh.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZarvoLight {

namespace {

// Calls `visit` with every mesh placed at `node`.
template <typename Visit>
void forMeshesAt(const SceneObject& object, std::size_t node, Visit visit)
{
    for (const SceneGraph::Instance& instance : object.getSceneGraph()->getInstances()) {
        if (instance.node != node)
            continue;
        if (const std::shared_ptr<Mesh> mesh = object.getMesh(instance.entry))
            visit(instance.entry, *mesh);
    }
}

} // namespace

Animator::Animator(const std::shared_ptr<SceneObject>& owner, std::vector<Animation> newAnimations)
    : object(owner), animations(std::move(newAnimations))
{
    for (const Animation& animation : animations)
        clips.push_back({animation.name, animation.duration});
    // pose indexes segments by channel number, so the size must match the current clip, which
    // starts as the first.
    segments.resize(animations.front().nodes.size());
    rememberRest(*owner);
}

void Animator::rememberRest(const SceneObject& owner)
{
    const SceneGraph& graph = *owner.getSceneGraph();
    for (const Animation& animation : animations) {
        for (const NodeChannel& channel : animation.nodes) {
            // Clips often share nodes; one entry per node is enough, as every value is read before
            // the first pose.
            const bool known = std::any_of(restLocals.begin(), restLocals.end(),
                                           [&](const auto& rest) { return rest.first == channel.node; });
            if (!known)
                restLocals.emplace_back(channel.node, graph.getNodes()[channel.node].local);
        }
        for (const MorphChannel& channel : animation.morphs) {
            forMeshesAt(owner, channel.node, [&](std::size_t entry, const Mesh& mesh) {
                const bool known = std::any_of(restWeights.begin(), restWeights.end(),
                                               [&](const RestWeights& rest) { return rest.entry == entry; });
                if (!known)
                    restWeights.push_back({entry, mesh.getMorphWeights()});
            });
        }
    }
}

void Animator::restore(SceneObject& owner) const
{
    SceneGraph& graph = *owner.getSceneGraph();
    // Covers the nodes of all clips, not just the current one. The graph is not updated here; the
    // pose that follows in setAnimation does that.
    for (const auto& [node, local] : restLocals)
        graph.setLocal(node, local);
    for (const RestWeights& rest : restWeights) {
        const std::shared_ptr<Mesh> mesh = owner.getMesh(rest.entry);
        for (std::size_t target = 0; mesh && target < rest.weights.size(); ++target)
            mesh->setMorphWeight(target, rest.weights[target]);
    }
}

void Animator::setAnimation(std::size_t index)
{
    if (index >= clips.size()) {
        Log::getLogger()->error("No animation {0}: the model has {1}", index, clips.size());
        return;
    }
    if (const std::shared_ptr<SceneObject> owner = object.lock())
        restore(*owner);
    current = index;
    // Assigned rather than resized, so that no channel starts from a segment found in the previous
    // clip's keys.
    segments.assign(animations[current].nodes.size(), ChannelSegments{});
    time = 0.0f;
    pose();
}

void Animator::play()
{
    // The end depends on direction: running backwards it is time 0, and play then restarts from
    // the duration.
    const bool atEnd = speed < 0.0f ? time <= 0.0f : time >= duration();
    if (!looping && atEnd)
        setTime(speed < 0.0f ? duration() : 0.0f);
    playing = true;
}

void Animator::pause()
{
    playing = false;
}

void Animator::stop()
{
    playing = false;
    // Shows the clip's own pose at time 0, which may differ from the rest pose.
    setTime(0.0f);
}

void Animator::setTime(float seconds)
{
    time = std::clamp(seconds, 0.0f, duration());
    pose();
}

void Animator::advance(float deltaSeconds)
{
    const float step = deltaSeconds * speed;
    if (playing && step != 0.0f) {
        const float length = duration();
        float next = time + step;
        if (looping) {
            // fmod keeps the sign of its first argument. In a clip of 2 s, 1.75 + 0.5 wraps to
            // 0.25, while 0.25 - 0.5 stays -0.25 and the next line lifts it to 1.75. A zero length
            // would give NaN, hence the test.
            next = length > 0.0f ? std::fmod(next, length) : 0.0f;
            next += next < 0.0f ? length : 0.0f;
        } else if (next >= length || next <= 0.0f) {
            next = std::clamp(next, 0.0f, length);
            playing = false;
        }
        // An earlier unposed state must survive a step that leaves time unchanged, hence the and.
        posed = posed && next == time;
        time = next;
    }
    if (!posed)
        pose();
}

void Animator::pose()
{
    const std::shared_ptr<SceneObject> owner = object.lock();
    if (!owner)
        return;
    SceneGraph& graph = *owner->getSceneGraph();
    const Animation& animation = animations[current];
    for (std::size_t c = 0; c < animation.nodes.size(); ++c)
        graph.setLocal(animation.nodes[c].node, localAt(animation.nodes[c], segments[c], time));
    for (const MorphChannel& channel : animation.morphs) {
        // The first key sets the weight count; with 4 weights and a mesh of 2 targets, only
        // targets 0 and 1 are written.
        const std::size_t targets = channel.keys.empty() ? 0 : channel.keys.front().value.size();
        forMeshesAt(*owner, channel.node, [&](std::size_t, Mesh& mesh) {
            for (std::size_t target = 0; target < std::min(targets, mesh.getMorphTargetCount()); ++target)
                mesh.setMorphWeight(target, weightAt(channel, target, time));
        });
    }
    graph.update();
    graph.placeMeshes(*owner);
    posed = true;
}

} // namespace ZarvoLight
