/*
 * Renders a scene off screen for tests and returns its colours as floats.
 */
#include "ScenePass.h"

#include "Picture.h"

#include "effects/PostProcessing.h"

#include <GL/glew.h>

std::vector<glm::vec4> renderScenePass(ZarvoLight::SceneRenderer& renderer, ZarvoLight::Scene& scene, int size)
{
    renderer.renderShadows(scene, 0.0f);
    SmallViewport viewport(size, size);
    renderer.renderObjects(scene, 0.0f);
    std::vector<glm::vec4> pixels(static_cast<std::size_t>(size * size));
    // Reads from the scene frame buffer, which renderObjects() has to leave bound; attachment 0 is
    // the colour image.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, pixels.data());
    ZarvoLight::PostProcessing::getSceneFrameBuffer()->unbind();
    return pixels;
}
