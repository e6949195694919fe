#include "effects/Skybox.h"

#include "core/App.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/MeshBuilders.h"

namespace ZarvoLight {

namespace {

constexpr float cubeSize = 120.0f;

} // namespace

Skybox::Skybox(const std::vector<std::string>& faces)
{
    App::requireMade("a Skybox");
    Cube cube = createSkyboxCube();
    buffer = std::make_shared<SkyboxBuffer>(std::move(cube.positions), std::move(cube.indices));
    texture = std::make_shared<SkyboxTexture>(faces);
}

Skybox::Cube Skybox::createSkyboxCube()
{
    // The box's corners, with each face's winding reversed so that it faces inwards.
    Cube cube{createBox(cubeSize, cubeSize, cubeSize).positions, {}};
    for (std::uint32_t face = 0; face < 6; ++face) {
        const std::uint32_t first = 4 * face;
        cube.indices.insert(cube.indices.end(), {first + 2, first + 1, first, first, first + 3,
                                                 first + 2});
    }
    return cube;
}

void Skybox::draw()
{
    // The sky is drawn after the opaque scene at the far plane, so it must pass where
    // nothing was drawn.
    glDepthFunc(GL_LEQUAL);
    // Opaque, and never bright enough to bloom: the scene frame buffer's bright image
    // keeps the zero its bind cleared it to, and nothing is blended.
    glDisable(GL_BLEND);
    glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    ShaderLibrary::use("SkyboxShader");
    const auto& shared = *RenderHub::sharedUniformData;
    const glm::mat4 rotationOnly = glm::mat4(glm::mat3(shared.view));
    const auto shader = ShaderLibrary::activeShader();
    shader->setMat4("u_ViewProjectionMatrix", shared.projection * rotationOnly);
    shader->setInt("u_Skybox", textureUnit);
    texture->bind(textureUnit);
    RenderHub::drawElements(buffer);
    glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glDepthFunc(GL_LESS);
}

void Skybox::bindForReflection()
{
    ShaderLibrary::activeShader()->setInt("u_Skybox", textureUnit);
    texture->bind(textureUnit);
}

EnvironmentLight& Skybox::environment()
{
    if (!light)
        light = std::make_unique<EnvironmentLight>(texture->getId(), "the sky box");
    return *light;
}

} // namespace ZarvoLight
