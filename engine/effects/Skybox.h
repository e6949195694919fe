#pragma once

#include "effects/EnvironmentLight.h"
#include "renderer/SkyboxBuffer.h"
#include "renderer/SkyboxTexture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZarvoLight {

// A cube-mapped sky around the viewer, also lent to the scene program for reflective
// and refractive materials. Texture unit 5 in both uses.
class Skybox {
public:
    // The cube's geometry: 24 corners, every coordinate +-60, faces +Z, -Z, +X, -X, +Y,
    // -Y, wound counter-clockwise as seen from inside.
    struct Cube {
        std::vector<glm::vec3> positions;
        std::vector<std::uint32_t> indices;
    };

    // `faces`: image paths in cube-map order +X, -X, +Y, -Y, +Z, -Z.
    explicit Skybox(const std::vector<std::string>& faces);
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    static Cube createSkyboxCube();

    // Draws the sky behind everything drawn so far, centred on the camera (the shared
    // view without its translation), into colour attachment 0 alone: attachment 1 is
    // masked. Sets the depth function to GL_LEQUAL and turns blending off while it draws,
    // and leaves GL_LESS, blending on and every attachment writable.
    void draw();
    // Hands the active program the cube map as "u_Skybox" on texture unit 5.
    void bindForReflection();
    // The light this sky casts on a scene, precomputed the first time it is asked for.
    EnvironmentLight& environment();

private:
    static constexpr unsigned textureUnit = 5;

    std::shared_ptr<SkyboxBuffer> buffer;
    std::shared_ptr<SkyboxTexture> texture;
    std::unique_ptr<EnvironmentLight> light;
};

} // namespace ZarvoLight
