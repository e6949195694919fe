#pragma once

#include "effects/SplitSumTable.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace ZarvoLight {

class EquirectTexture;
struct EnvironmentIrradiance;

// Light from all around a scene, precomputed on the GPU once when it is made: the
// diffuse irradiance as nine spherical harmonics and a cube map of the specular light
// prefiltered for each roughness (one mip level per step of roughness); with the split
// sum's table of the specular BRDF's scale and bias, which every environment shares.
// From a sky's cube map, from an equirectangular HDR image, or from a neutral studio
// gradient for a scene without a sky, so that nothing is black on its far side and
// metals have something to reflect. Everything is kept in 32-bit floats: a real sky's
// sun, far above what half floats hold, keeps its energy.
//
// What the lit program reads (see Environment.glsl): the uniform block
// "EnvironmentLight" on binding 1, the prefiltered cube map on texture unit 9, the
// table on unit 10 and the plain mip chain on unit 22.
class EnvironmentLight {
public:
    static constexpr GLuint uniformBinding = 1;
    static constexpr unsigned prefilteredUnit = 9;
    static constexpr unsigned splitSumUnit = 10;
    // The environment with its plain mip chain, which a near mirror reads over each
    // pixel's footprint.
    static constexpr unsigned mipmapsUnit = 22;
    // Faces of the prefiltered cube map's sharpest level, in texels, for a sky box or
    // the studio, and for an HDR image, whose detail a mirror should keep; its levels
    // run down to 4 texels, at roughness 1.
    static constexpr int prefilteredSize = 128;
    static constexpr int imagePrefilteredSize = 256;

    // From the cube map `sky` (display-encoded, as a sky box holds it); `name` names it
    // in the log line that gives the precomputation's time.
    EnvironmentLight(GLuint sky, const std::string& name);
    // From the equirectangular image `texture`, placed as Khronos places such an
    // environment (see EnvironmentEquirect.glsl), with the irradiance integrated from
    // its pixels on the CPU.
    EnvironmentLight(const EnvironmentIrradiance& integrated, const EquirectTexture& texture,
                     const std::string& name);
    // The studio gradient.
    EnvironmentLight();
    EnvironmentLight(const EnvironmentLight&) = delete;
    EnvironmentLight& operator=(const EnvironmentLight&) = delete;
    ~EnvironmentLight();

    // Turns the light about +Y by `rotationDegrees` (counter-clockwise seen from above)
    // and scales it by `intensity`, from the next frame on, without a new
    // precomputation. Starts unturned at intensity 1.
    void setOrientation(float rotationDegrees, float intensity);

    // Binds the three parts where the lit program reads them. Changes the active
    // texture unit.
    void bind() const;

    // Whether the GPU has finished the precomputation. Asks without waiting.
    bool isReady() const;
    // Wall-clock milliseconds from the first dispatch to the GPU's finish; the programs'
    // builds and the driver's translation of them are logged apart, as is the shared
    // split-sum table's integration.
    double precomputeMilliseconds() const { return milliseconds; }

    // The prefiltered cube map's last mip level, at roughness 1.
    int lastLevel() const { return prefilteredLevels - 1; }

    // The sun taken out of an image's irradiance (see EnvironmentIrradiance): towards it
    // in the image's own frame, unturned, and the irradiance / pi it gives a surface
    // facing it at intensity 1; both zero without one (a sky box, the studio, an image
    // without a sun).
    const glm::vec3& sunDirection() const { return sun; }
    const glm::vec3& sunIrradiance() const { return sunLight; }

    GLuint irradianceBuffer() const { return irradiance; }
    GLuint prefilteredCubeMap() const { return prefiltered; }
    GLuint splitSumTable() const { return splitSum->getId(); }

private:
    // What the base cube map is made from, as EnvironmentBase.comp numbers it.
    enum class Source { studio = 0, sky = 1, image = 2 };

    void precompute(Source source, GLuint texture, const std::string& name);
    void createTargets();
    void dispatchAll(Source source, GLuint texture);
    // Work groups along a side of `size` texels; one while warming up.
    GLuint groups(int size) const;
    void makeBase(Source source, GLuint texture);
    void downsampleBase();
    void projectIrradiance();
    void prefilter();

    // Texels along a face of the base and of the prefiltered map's sharpest level
    // (which is the base's), and the prefiltered map's levels.
    int baseSize = prefilteredSize;
    int prefilteredLevels = 0;
    // When set, the irradiance integrated from an image on the CPU, not from the base.
    const EnvironmentIrradiance* imageIrradiance = nullptr;
    GLuint base = 0;
    GLuint prefiltered = 0;
    std::shared_ptr<SplitSumTable> splitSum;
    GLuint irradiance = 0;
    glm::vec3 sun{0.0f};
    glm::vec3 sunLight{0.0f};
    GLsync finished = nullptr;
    double milliseconds = 0.0;
    bool warmingUp = false;
};

} // namespace ZarvoLight
