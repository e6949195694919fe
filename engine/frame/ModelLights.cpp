/*
 * Turns the lights in a model's graph into scene objects once, at construction, and afterwards
 * only re-aims them. The constructor gives each light it keeps a record with a stand-by position
 * and direction. The real ones come from place(), which reads the node's current world matrix, so
 * addTo runs it before filing the objects in the scene. The first directional light is also held
 * apart as the sun, because a scene has a single slot for it that other code may take over.
 */
#include "frame/ModelLights.h"

#include "core/BoundingBox.h"
#include "core/Log.h"
#include "frame/ShaderVariants.h"
#include "scene/Lights.h"
#include "scene/PunctualLight.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace ZarvoLight {

namespace {

// The inverse square of the distance, with nothing constant or linear.
const glm::vec3 inverseSquare(0.0f, 0.0f, 1.0f);
// A far light stands this many model radii away, and a model smaller than this radius
// (world units), or without meshes, counts as this large.
constexpr float farRadii = 1000.0f;
constexpr float minimumFarRadius = 1.0f;

std::shared_ptr<SceneObject> lightObject()
{
    return std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
}

// The way the node's -z axis points in the world; straight down when its matrix
// flattens it to nothing.
glm::vec3 downAxis(const glm::mat4& world)
{
    const glm::vec3 axis = -glm::vec3(world[2]);
    const float length = glm::length(axis);
    return length > 0.0f ? axis / length : glm::vec3(0.0f, -1.0f, 0.0f);
}

// The index keeps names distinct when lights share a name or have none: "light 2 lamp", or just
// "light 2". removeFrom erases by the same string.
std::string objectName(const PunctualLight& light, std::size_t index)
{
    return "light " + std::to_string(index) + (light.name.empty() ? "" : " " + light.name);
}

} // namespace

glm::vec3 ModelLights::recordColor(const glm::vec3& intensity)
{
    return intensity / glm::pi<float>();
}

ModelLights::ModelLights(std::shared_ptr<SceneObject> lit, const std::string& path) : model(std::move(lit))
{
    const auto& graph = model->getSceneGraph();
    // Leaves the list of objects empty, so the loop in place(), which dereferences the graph,
    // never runs for such a model.
    if (!graph)
        return;
    const std::vector<PunctualLight>& lights = graph->getLights();
    for (std::size_t i = 0; i < lights.size(); ++i)
        add(lights[i], i);
    if (leftDark > 0)
        Log::getLogger()->warn("Left {0} of the lights of {1} dark: the lit programs take {2} point and {2} spot "
                               "lights",
                               leftDark, path, ShaderVariants::maxLights);
}

void ModelLights::add(const PunctualLight& light, std::size_t index)
{
    auto object = lightObject();
    const glm::vec3 color = recordColor(light.intensity);
    const bool directional = light.type == PunctualLight::Type::directional;
    // Depends on the order of the calls: the first directional light sets the sun below, so each
    // later one is far and uses up a point light's slot. One point light and two directional ones
    // make two point lights.
    const bool far = directional && sun;
    const bool point = light.type == PunctualLight::Type::point || far;
    const auto limit = static_cast<std::size_t>(ShaderVariants::maxLights);
    if ((point && pointLights == limit) || (light.type == PunctualLight::Type::spot && spotLights == limit)) {
        ++leftDark;
        return;
    }
    if (directional && !far) {
        object->setDirectionalLight(DirectionalLight::along(color, glm::vec3(0.0f, -1.0f, 0.0f)));
        sun = object;
    } else if (point) {
        auto record = std::make_shared<PointLight>(color, inverseSquare);
        record->range = far ? 0.0f : light.range;
        object->setPointLight(std::move(record));
        ++pointLights;
    } else {
        // The cone is kept as cosines, which shrink as the angle grows: an inner angle of 0 gives
        // 1, an outer one of 45 degrees about 0.707.
        auto record = std::make_shared<SpotLight>(color, inverseSquare, glm::vec3(0.0f, -1.0f, 0.0f),
                                                  std::cos(light.innerConeAngle), std::cos(light.outerConeAngle));
        record->range = light.range;
        object->setSpotLight(std::move(record));
        ++spotLights;
    }
    // The index is the graph's, not the position in this list, as lights left dark make the two
    // differ: with light 3 dark, light 4 sits at position 3.
    objects.push_back({index, objectName(light, index), std::move(object), far});
}

float ModelLights::farDistance() const
{
    const BoundingBox bounds = model->getBounds();
    // A radius of 2 gives 2000, one of 0.01 gives 1000.
    return farRadii * (bounds.isEmpty() ? minimumFarRadius : std::max(bounds.radius(), minimumFarRadius));
}

void ModelLights::addTo(Scene& scene)
{
    place();
    for (const Lit& lit : objects)
        scene.add(lit.name, lit.object);
}

void ModelLights::removeFrom(Scene& scene) const
{
    for (const Lit& lit : objects) {
        scene.objects.erase(lit.name);
        // The sun's object falls to the point lights here, where nothing matches it; its slot is
        // cleared below.
        auto& list = lit.object->getSpotLight() ? scene.spotLights : scene.pointLights;
        list.erase(std::remove(list.begin(), list.end(), lit.object), list.end());
    }
    // Another object may have become the scene's sun since addTo, and that one must stay.
    if (sun && scene.sun == sun)
        scene.sun = nullptr;
}

void ModelLights::takeSun(Scene& scene) const
{
    if (sun)
        scene.sun = sun;
}

void ModelLights::place()
{
    const auto& graph = model->getSceneGraph();
    const glm::mat4 placement = model->getTransform()->computeModelMatrix();
    for (const Lit& lit : objects) {
        const PunctualLight& light = graph->getLights()[lit.light];
        const glm::mat4 world = placement * graph->getWorld(light.node);
        const glm::vec3 axis = downAxis(world);
        if (lit.far) {
            // Shines along the axis from far behind the model's centre.
            const BoundingBox bounds = model->getBounds();
            const glm::vec3 centre = bounds.isEmpty() ? glm::vec3(placement[3]) : bounds.center();
            lit.object->getTransform()->setPosition(centre - axis * farDistance());
            const float distance = farDistance();
            // Multiplying by the squared distance cancels the inverse square falloff at the
            // centre. It is worked out at each call, since the distance follows the model's
            // bounds.
            lit.object->getPointLight()->color = recordColor(light.intensity) * distance * distance;
            continue;
        }
        lit.object->getTransform()->setPosition(glm::vec3(world[3]));
        if (const auto light = lit.object->getDirectionalLight())
            light->direction = axis;
        if (const auto light = lit.object->getSpotLight())
            light->direction = axis;
    }
}

} // namespace ZarvoLight
