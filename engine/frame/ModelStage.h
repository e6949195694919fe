#pragma once

#include "core/BoundingBox.h"
#include "frame/ModelLights.h"
#include "frame/Scene.h"
#include "frame/SceneRenderer.h"
#include "import/ModelInfo.h"
#include "import/ModelLoader.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace ZarvoLight {

class OrbitController;

// A model shown as a model viewer shows it: centred on the origin, upright, on a neutral
// ground that catches its shadow and fades out round it, under a sun placed for it, seen by a camera framed on it that
// orbits it (left drag), pans (right or middle drag) and dollies (the wheel). Sizes follow
// the model, so a model in millimetres looks as one in metres. Made after the
// application (it needs the GL context); one stage is one scene and its renderer:
//
//     ModelStage stage;
//     stage.load("model.glb");
//     // every frame, from a layer's onUpdate:
//     stage.render(frameTime);
class ModelStage {
public:
    // What `load` did. `shown` tells whether the file's model now stands on the stage;
    // otherwise `failure` says why (logged too) and the model shown before stays.
    struct Loaded {
        bool shown = false;
        std::string failure;
        ModelInfo info;
    };

    // An empty stage, framed on the unit box about the origin.
    ModelStage();

    // Loads the model file at `path` (any format assimp reads) and shows it in place of
    // the one shown, framed, stood up on the up axis (see setUpAxis). A file that is
    // missing, not a regular file, not a model or without a triangle is refused.
    // `progress` hears how far the load has come. A glTF file shows its scene of index
    // `scene` when one is given (see ModelLoader).
    Loaded load(const std::string& path, const ModelLoader::Progress& progress = {},
                std::optional<std::size_t> scene = std::nullopt);
    // Shows `model` (loaded, at the identity position and turned as it should stand,
    // whose meshes span `bounds` in model units before that turn) in place of the one shown, on a ground and under a sun fitted to it, and
    // frames it. The stage keeps no other reference to the model it replaces. A model
    // with an Animator starts playing its first animation, looping, unless
    // `playsAnimation` is false.
    void show(std::shared_ptr<SceneObject> model, const BoundingBox& bounds);
    // Frames the model again at the next render, looking the way the camera looks now.
    void frame();
    // Turns the orbit to `yawDegrees` round the vertical (0 looks along -z, 90 along -x)
    // and `pitchDegrees` (negative looks down; kept within [-89, 89]), and frames the
    // model again from there at the next render.
    void setView(float yawDegrees, float pitchDegrees);
    // One frame into the bound frame buffer's end of the chain (the window, or the
    // headless buffer), after moving the model's animation on by deltaTime (seconds).
    void render(float deltaTime);
    // Whether the last frame rendered shows the stage as it will stay until something
    // changes: a model shown, and the framing asked for taken. A picture of the model
    // (a thumbnail) is taken once this holds.
    bool isFrameComplete() const { return frameComplete; }

    // How the stage is set and seen. Camera figures are in the model's space: its units
    // and its axes as its file places it, after the up axis has stood it up (the stage
    // moves the model to centre it; the figures do not move with it).

    // An orbit: theta the azimuth in degrees about +Y from +Z, phi the polar angle in
    // degrees from +Y, radius in model units (see OrbitController::orbitEye).
    struct Orbit {
        float theta = 0.0f;
        float phi = 90.0f;
        float radius = 1.0f;
    };
    // Where the camera stands and looks, for every model shown from now on. The orbit,
    // when given, places the eye (about the target) in place of the position; the
    // target defaults to the model's centre; with neither a position nor an orbit the
    // camera frames the model looking at the target. All empty: framed as usual.
    struct CameraRequest {
        std::optional<glm::vec3> position;
        std::optional<glm::vec3> target;
        std::optional<Orbit> orbit;
    };
    void setCameraRequest(const CameraRequest& request);
    // Vertical, degrees, within [1, 170]; the framing follows it.
    void setFieldOfView(float degrees);
    // What the camera shows now, in the model's space.
    struct CameraFigures {
        glm::vec3 position;
        glm::vec3 target;
        float fov;
        Orbit orbit;
        // The up axis asked for by setUpAxis, in whose space the figures are.
        std::optional<glm::vec3> up;
    };
    CameraFigures cameraFigures() const;
    // The exact box of the shown model (see SceneObject::getExactBounds) in the same
    // space as the camera's figures, as it stood when shown (an animated model in the
    // pose it had then); the unit box before the first.
    BoundingBox modelBounds() const;
    // The axis that is up in files whose format states none (a unit vector along +-X,
    // +-Y or +-Z), for the models loaded from now on; empty for the format's convention:
    // +Z for STL, SMD and BLEND files, +Y for the others. A format that states its up
    // axis (glTF, Collada, FBX) keeps its own.
    void setUpAxis(const std::optional<glm::vec3>& up) { upAxis = up; }
    // Both shown unless switched off; without the stage's sun the model is lit by the
    // environment (and the file's own lights) alone and casts no shadow from it. Under an
    // environment image the stage's sun is the image's own (see
    // DirectionalLight::followsEnvironment): its light is the image's sun's, counted
    // once, and its shadow falls away from where that sun is; an image without a sun
    // casts none. Off,
    // askForOwnSun does not bring it back. The ground shows only while a light other
    // than the environment (the sun, or the file's) reaches it.
    void setGroundShown(bool shown);
    void setSunShown(bool shown);
    // Screen-space ambient occlusion over the lit scene (see SceneRenderer), off at first.
    void setAmbientOcclusion(bool on);

    Scene& getScene() { return scene; }
    const Scene& getScene() const { return scene; }
    const std::shared_ptr<SceneObject>& getModel() const { return model; }
    const std::shared_ptr<SceneObject>& getGround() const { return ground; }
    const std::shared_ptr<SceneObject>& getCamera() const { return camera; }
    const std::shared_ptr<OrbitController>& getOrbit() const { return orbit; }

    // The cameras the shown model's file places at its nodes.
    std::size_t cameraCount() const;
    // Looks through the model's camera of that index from the next render: where its
    // node stands and the way it looks, with its field of view (or orthographic size)
    // and clip planes, in the view's own shape; the keys and mouse then fly on from there.
    // nullopt returns to the orbit and frames the model. False for an index beyond the
    // cameras, which changes nothing.
    bool lookThrough(std::optional<std::size_t> index);
    std::optional<std::size_t> getLookingThrough() const { return lookingThrough; }

    // A model whose file carries lights is lit by them and the environment, and the
    // stage's own sun is off; askForOwnSun(true) shows it all the same (then it is the
    // scene's one sun, and a directional light of the file stays dark). A model without
    // lights always has the stage's sun.
    void askForOwnSun(bool on);
    bool hasOwnSun() const;
    // The lights of the model shown; null before the first.
    const ModelLights* getFileLights() const { return fileLights.get(); }

    // Whether a model shown from now on plays its first animation (true, the default),
    // or stands paused at its time 0 until the program poses it through
    // getModel()->getAnimator(), as one does for a picture at a fixed time.
    bool playsAnimation = true;

private:
    void createCamera();
    void createGround();
    void createSun();
    void showFileLights();
    void useOwnSun(bool on);
    void showGroundIfLit();
    // World bounds of the model: the ground spreads under them and the sun stands off.
    void fitStageTo(const BoundingBox& bounds);
    BoundingBox framedBox() const;
    // Frames the model, or places the camera as requested.
    void aimCamera();

    Scene scene;
    SceneRenderer renderer;
    std::shared_ptr<SceneObject> model;
    std::shared_ptr<SceneObject> ground;
    std::shared_ptr<SceneObject> sun;
    std::shared_ptr<SceneObject> camera;
    std::shared_ptr<OrbitController> orbit;
    // The shown model's exact world box, taken once when shown: a walk over every vertex.
    BoundingBox exactBounds;
    CameraRequest cameraRequest;
    // Vertical, degrees, for the orbit (a file's camera brings its own).
    float fieldOfView;
    std::optional<glm::vec3> upAxis;
    bool sunShown = true;
    bool groundShown = true;
    bool frameComplete = false;
    std::unique_ptr<ModelLights> fileLights;
    bool ownSunAskedFor = false;
    std::optional<std::size_t> lookingThrough;
    // The file shown, for the log; empty for a model shown without loading.
    std::string shownPath;
};

} // namespace ZarvoLight
