/*
 * Fills the pixels no object covered by drawing one quad with a program that turns each screen
 * position into a view direction. RenderHub's shared uniform data must already hold the camera, as
 * draw reads its view and projection. The GL state changed before the draw is put back to fixed
 * values after it, not to what the caller had.
 */
#include "effects/EnvironmentBackground.h"

#include "core/EngineAssets.h"
#include "effects/EnvironmentMap.h"
#include "effects/PostProcessing.h"
#include "frame/Scene.h"
#include "renderer/RenderHub.h"
#include "renderer/Shader.h"
#include "renderer/ShaderLibrary.h"

#include <glm/glm.hpp>

namespace ZarvoLight {

namespace {

constexpr const char* programName = "EnvironmentBackgroundShader";
// Where the environment's image is read: a unit no material or pass of the lit pass uses.
constexpr unsigned imageUnit = 21;

// The library looks the name up as a std::string, kept here so that a frame allocates none.
void useProgram()
{
    static const std::string name(programName);
    if (!ShaderLibrary::get(name))
        ShaderLibrary::add(programName, std::make_shared<Shader>(EngineAssets::file("shaders/EnvironmentBackground.vert"),
                                                                 EngineAssets::file("shaders/EnvironmentBackground.frag")));
    ShaderLibrary::use(programName);
}

} // namespace

void EnvironmentBackground::draw(const Background& background, const EnvironmentLight& light,
                                 const EnvironmentMap* map)
{
    // Made at the first draw, so constructing the object makes no GL calls.
    if (!quad)
        quad = std::make_shared<ScreenQuadBuffer>();
    // A quad at the far plane ties with the cleared depth, and GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    useProgram();
    const auto shader = ShaderLibrary::activeShader();
    const auto& shared = *RenderHub::sharedUniformData;
    // Going through a 3 x 3 matrix drops the camera's translation, so the background turns with
    // the camera but does not shift as it moves.
    const glm::mat4 rotationOnly = glm::mat4(glm::mat3(shared.view));
    shader->setMat4("u_ClipToDirection", glm::inverse(shared.projection * rotationOnly));
    // The enum goes over as its number, so the order of Background::Kind must match the values the
    // shader tests.
    shader->setInt("u_Kind", static_cast<int>(background.kind));
    const bool transparent = background.kind == Background::Kind::transparent;
    shader->setVec3("u_Color", transparent ? glm::vec3(PostProcessing::transparentStandIn) : background.color);
    shader->setFloat("u_BlurRoughness", blurRoughness);
    // Without a map nothing is bound to the image unit here, and it may still hold an earlier
    // texture.
    shader->setBool("u_HasImage", map != nullptr);
    shader->setInt("u_Image", static_cast<int>(imageUnit));
    light.bind();
    if (map)
        map->getImage().bind(imageUnit);
    RenderHub::drawArrays(quad);
    glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glDepthFunc(GL_LESS);
}

} // namespace ZarvoLight
