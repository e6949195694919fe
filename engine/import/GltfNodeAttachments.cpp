/*
 * Copies the light and the camera that a glTF node refers to into the scene graph. The file's node
 * index finds the source and the graph's node index is stored in the result, so the two must not
 * be mixed up. A negative intensity or range, or a spot's cone angles out of bounds, are corrected
 * with a warning, while a dangling reference, an unknown light type or a camera that cannot
 * project is logged and left out.
 */
#include "import/GltfNodeAttachments.h"

#include "core/Log.h"
#include "scene/SceneGraph.h"

#include <glm/gtc/constants.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr const char* lightsExtension = "KHR_lights_punctual";
// The narrowest cone kept between a spot's inner and outer angles, radians.
constexpr float minimumConeWidth = 1e-3f;

// A colour without exactly three components counts as white. Negative components become 0, but
// values above 1 are kept.
glm::vec3 colorOf(const tinygltf::Light& light)
{
    if (light.color.size() != 3)
        return glm::vec3(1.0f);
    return glm::max(glm::vec3(light.color[0], light.color[1], light.color[2]), glm::vec3(0.0f));
}

// The index the node's light extension names, or -1.
int lightIndexOf(const tinygltf::Node& node)
{
    const auto found = node.extensions.find(lightsExtension);
    if (found == node.extensions.end() || !found->second.IsObject())
        return -1;
    const tinygltf::Value& index = found->second.Get("light");
    // -2 sets an extension without an integer "light" apart from a node without a light: addLight
    // passes over -1 in silence but logs -2 as a bad reference.
    return index.IsInt() ? index.GetNumberAsInt() : -2;
}

} // namespace

GltfNodeAttachments::GltfNodeAttachments(const tinygltf::Model& model, std::string path)
    : model(model), path(std::move(path))
{
}

// `fileNode` must be a valid index into the model's nodes, as it is not checked. The two steps are
// independent, so a skipped light does not cost the node its camera.
void GltfNodeAttachments::add(int fileNode, std::size_t graphNode, SceneGraph& graph) const
{
    addLight(fileNode, graphNode, graph);
    addCamera(fileNode, graphNode, graph);
}

void GltfNodeAttachments::addLight(int fileNode, std::size_t graphNode, SceneGraph& graph) const
{
    const int index = lightIndexOf(model.nodes[static_cast<std::size_t>(fileNode)]);
    if (index == -1)
        return;
    if (index < 0 || static_cast<std::size_t>(index) >= model.lights.size()) {
        Log::getLogger()->error("Skipped the light of node {0} of {1}: it names light {2} of {3}", fileNode, path,
                                index, model.lights.size());
        return;
    }
    const tinygltf::Light& source = model.lights[static_cast<std::size_t>(index)];
    PunctualLight light;
    light.name = source.name;
    light.node = graphNode;
    if (source.type == "directional")
        light.type = PunctualLight::Type::directional;
    else if (source.type == "spot")
        light.type = PunctualLight::Type::spot;
    else if (source.type != "point") {
        Log::getLogger()->error("Skipped light {0} of {1}: its type \"{2}\" is none of directional, point and spot",
                                index, path, source.type);
        return;
    }
    if (source.intensity < 0.0)
        Log::getLogger()->warn("Light {0} of {1} has a negative intensity; it is left dark", index, path);
    // Colour and intensity are stored as one product: colour (1, 0.5, 0) at intensity 10 gives
    // (10, 5, 0).
    light.intensity = colorOf(source) * static_cast<float>(std::max(source.intensity, 0.0));
    if (source.range < 0.0)
        Log::getLogger()->warn("Light {0} of {1} has a negative range; it is shown without one", index, path);
    // 0 stands for no range, which is why a negative one ends up there.
    light.range = static_cast<float>(std::max(source.range, 0.0));
    // The outer angle is settled first, at 0.001 or more, so that the inner one's upper bound,
    // outer - 0.001, cannot fall below 0, as std::clamp requires ordered bounds. Inner 0.8 with
    // outer 0.5 becomes 0.499 and 0.5. This runs for all light types, but only a spot is warned
    // about.
    const float outer = std::clamp(static_cast<float>(source.spot.outerConeAngle), minimumConeWidth,
                                   glm::half_pi<float>());
    const float givenInner = static_cast<float>(source.spot.innerConeAngle);
    const float inner = std::clamp(givenInner, 0.0f, outer - minimumConeWidth);
    if (light.type == PunctualLight::Type::spot &&
        (outer != static_cast<float>(source.spot.outerConeAngle) || inner != givenInner))
        Log::getLogger()->warn("Light {0} of {1} has cone angles {2} and {3}; shown with {4} and {5}, within "
                               "0 <= inner < outer <= pi / 2",
                               index, path, source.spot.innerConeAngle, source.spot.outerConeAngle, inner, outer);
    light.innerConeAngle = inner;
    light.outerConeAngle = outer;
    graph.addLight(std::move(light));
}

void GltfNodeAttachments::addCamera(int fileNode, std::size_t graphNode, SceneGraph& graph) const
{
    const int index = model.nodes[static_cast<std::size_t>(fileNode)].camera;
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= model.cameras.size()) {
        Log::getLogger()->error("Skipped the camera of node {0} of {1}: it names camera {2} of {3}", fileNode, path,
                                index, model.cameras.size());
        return;
    }
    const tinygltf::Camera& source = model.cameras[static_cast<std::size_t>(index)];
    ModelCamera camera;
    camera.name = source.name;
    camera.node = graphNode;
    camera.orthographic = source.type == "orthographic";
    if (camera.orthographic) {
        // The sign of a magnification is dropped, so -2 counts as 2 and only 0 fails the check
        // below.
        camera.xmag = std::abs(static_cast<float>(source.orthographic.xmag));
        camera.ymag = std::abs(static_cast<float>(source.orthographic.ymag));
        camera.znear = static_cast<float>(source.orthographic.znear);
        camera.zfar = static_cast<float>(source.orthographic.zfar);
    } else {
        camera.yfov = static_cast<float>(source.perspective.yfov);
        camera.aspectRatio = static_cast<float>(std::max(source.perspective.aspectRatio, 0.0));
        camera.znear = static_cast<float>(source.perspective.znear);
        // Without a positive far plane the view has no end; infinity also lets the test that far
        // lies beyond near pass.
        camera.zfar = source.perspective.zfar > 0.0 ? static_cast<float>(source.perspective.zfar) : INFINITY;
    }
    // An orthographic camera may start at its eye; a perspective one must not.
    const bool nearSound = camera.orthographic ? camera.znear >= 0.0f : camera.znear > 0.0f;
    // An orthographic camera with near 0, far 100 and magnifications of 2 passes, while a
    // perspective one with near 0 fails. The field of view must stay below pi, where the tangent
    // of its half has no finite value.
    const bool projects = nearSound && camera.zfar > camera.znear &&
                          (camera.orthographic ? camera.xmag > 0.0f && camera.ymag > 0.0f
                                               : camera.yfov > 0.0f && camera.yfov < glm::pi<float>());
    if (!projects) {
        Log::getLogger()->error("Skipped camera {0} of {1}: its planes or its field of view do not project", index,
                                path);
        return;
    }
    graph.addCamera(std::move(camera));
}

} // namespace ZarvoLight
