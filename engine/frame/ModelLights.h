#pragma once

#include "frame/Scene.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ZarvoLight {

struct PunctualLight;

// The lights a model's file carries (its SceneGraph's), lit in a scene as the glTF
// Sample Viewer lights them: a light's radiance scale is its intensity times its colour,
// falling off by the inverse square of the distance for point and spot lights. Each light
// is a scene object of its own carrying one light record, placed where its node stands
// under the model's transform and following it each time `place` runs.
//
// The engine's light colours are pi times smaller than that scale, since its shading
// multiplies by pi so that a light of colour c shows a white matte surface as c: the
// records get the intensity times the colour over pi.
//
// The first directional light becomes the scene's sun and casts the shadow; a further
// one becomes a point light so far off (a thousand model radii, a model counting as at
// least a unit in radius) that its direction and strength vary by a thousandth across
// the model. Point and spot lights beyond what the
// lit programs take (ShaderVariants::maxLights of each, counting those) are left dark,
// with one log line.
class ModelLights {
public:
    // For the lights of `model`'s graph, if it has any; `path` names the file in the log.
    ModelLights(std::shared_ptr<SceneObject> model, const std::string& path);

    bool isEmpty() const { return objects.empty(); }
    // Whether one of the lights is a sun (a directional light).
    bool hasSun() const { return sun != nullptr; }

    // Files the lights in `scene` (the sun as its sun), placed.
    void addTo(Scene& scene);
    // Takes them out of it again; the scene's sun is left empty when it was this one's.
    void removeFrom(Scene& scene) const;
    // Makes this one's sun the scene's again, when it has one.
    void takeSun(Scene& scene) const;
    // Moves every light to where its node stands now (as of the graph's last update).
    void place();

    // A light's record colour from its intensity times colour (see above).
    static glm::vec3 recordColor(const glm::vec3& intensity);

private:
    struct Lit {
        // Its index among the graph's lights, which later loads into the model may add to.
        std::size_t light;
        // Its object's name in the scene.
        std::string name;
        std::shared_ptr<SceneObject> object;
        // A directional light shown as a far point light.
        bool far = false;
    };

    void add(const PunctualLight& light, std::size_t index);
    float farDistance() const;

    std::shared_ptr<SceneObject> model;
    std::vector<Lit> objects;
    std::shared_ptr<SceneObject> sun;
    std::size_t pointLights = 0;
    std::size_t spotLights = 0;
    std::size_t leftDark = 0;
};

} // namespace ZarvoLight
