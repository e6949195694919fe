#pragma once

#include "effects/SplitSumTable.h"

#include <GL/glew.h>

#include <memory>
#include <string>

namespace ZarvoLight {

class Shader;

// Light from all around a scene, precomputed on the GPU once when it is made: the
// diffuse irradiance as nine spherical harmonics and a cube map of the specular light
// prefiltered for each roughness (one mip level per step of roughness); with the split
// sum's table of the specular BRDF's scale and bias, which every environment shares. From a sky's cube map, or from a
// neutral studio gradient for a scene without a sky, so that nothing is black on its
// far side and metals have something to reflect.
//
// What the lit program reads (see Environment.glsl): the uniform block
// "EnvironmentLight" on binding 1, the prefiltered cube map on texture unit 9 and the
// table on unit 10.
class EnvironmentLight {
public:
    static constexpr GLuint uniformBinding = 1;
    static constexpr unsigned prefilteredUnit = 9;
    static constexpr unsigned splitSumUnit = 10;
    // Faces of the prefiltered cube map's sharpest level, in texels, and its levels
    // down to roughness 1.
    static constexpr int prefilteredSize = 128;
    static constexpr int prefilteredLevels = 6;

    // From the cube map `sky` (display-encoded, as a sky box holds it); `name` names it
    // in the log line that gives the precomputation's time.
    EnvironmentLight(GLuint sky, const std::string& name);
    // The studio gradient.
    EnvironmentLight();
    EnvironmentLight(const EnvironmentLight&) = delete;
    EnvironmentLight& operator=(const EnvironmentLight&) = delete;
    ~EnvironmentLight();

    // Binds the three parts where the lit program reads them. Changes the active
    // texture unit.
    void bind() const;

    // Whether the GPU has finished the precomputation. Asks without waiting.
    bool isReady() const;
    // Wall-clock milliseconds from the first dispatch to the GPU's finish; the programs'
    // builds and the driver's translation of them are logged apart, as is the shared
    // split-sum table's integration.
    double precomputeMilliseconds() const { return milliseconds; }

    GLuint irradianceBuffer() const { return irradiance; }
    GLuint prefilteredCubeMap() const { return prefiltered; }
    GLuint splitSumTable() const { return splitSum->getId(); }

private:
    void precompute(GLuint sky, const std::string& name);
    void createTargets();
    void dispatchAll(GLuint sky);
    // Work groups along a side of `size` texels; one while warming up.
    GLuint groups(int size) const;
    void makeBase(GLuint sky);
    void projectIrradiance();
    void prefilter();

    GLuint base = 0;
    GLuint prefiltered = 0;
    std::shared_ptr<SplitSumTable> splitSum;
    GLuint irradiance = 0;
    GLsync finished = nullptr;
    double milliseconds = 0.0;
    bool warmingUp = false;
};

} // namespace ZarvoLight
