#include "effects/PostProcessing.h"

#include "core/App.h"
#include "core/Log.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"

#include <cmath>

namespace ZarvoLight {

bool PostProcessing::inversion = false;
bool PostProcessing::hdr = false;
bool PostProcessing::bloom = true;
float PostProcessing::exposure = 1.0f;
bool PostProcessing::gaussianBlur = false;
ToneMapping PostProcessing::toneMapping = ToneMapping::classic;
float PostProcessing::exposureStops = 0.0f;
bool PostProcessing::keepAlpha = false;
glm::vec3 PostProcessing::bloomThreshold{0.2126f, 0.7152f, 0.0722f};

std::shared_ptr<ScreenQuadBuffer> PostProcessing::screenQuad;
std::shared_ptr<FrameBuffer> PostProcessing::sceneFrameBuffer;
std::array<std::shared_ptr<FrameBuffer>, 2> PostProcessing::pingPongFrameBuffers;
std::shared_ptr<BloomTiles> PostProcessing::bloomTiles;

void PostProcessing::init()
{
    screenQuad = std::make_shared<ScreenQuadBuffer>();
    bloomTiles = std::make_shared<BloomTiles>();
    const Window& window = App::get().getWindow();
    createFrameBuffers(window.getWidth(), window.getHeight());
}

void PostProcessing::resize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        Log::getLogger()->error("Cannot resize post processing to {0} x {1}", width, height);
        return;
    }
    createFrameBuffers(width, height);
}

void PostProcessing::createFrameBuffers(int width, int height)
{
    sceneFrameBuffer = std::make_shared<FrameBuffer>(true, 2, width, height);
    for (auto& frameBuffer : pingPongFrameBuffers)
        frameBuffer = std::make_shared<FrameBuffer>(true, 1, width, height);
    bloomTiles->resize(width, height);
}

std::shared_ptr<FrameBufferTexture> PostProcessing::getBloomTexture()
{
    return pingPongFrameBuffers[0]->getColorTexture(0);
}

// Pass 1 reads the scene's bright image and writes ping-pong 1; every later pass reads
// what the previous one wrote, so the tenth (vertical) pass writes ping-pong 0.
//
// Each pass draws only the tiles where the blur can have made light by its end; away
// from them it would blur zeros into opaque zero, so that is what its target must hold
// there. The first pass into each target clears it, and each later pass draws a superset
// of the tiles that the pass before it into the same target drew, so none of that pass's
// light is left behind. Each tile is written whole and opaque, so neither depth nor
// blending plays a part.
void PostProcessing::applyBloomBlur()
{
    const auto bright = sceneFrameBuffer->getColorTexture(1);
    bloomTiles->mark(*bright);
    ShaderLibrary::use("GaussianBlurShader");
    const auto shader = ShaderLibrary::activeShader();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const GLfloat opaqueZero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool horizontal = true;
    auto source = bright;
    for (unsigned pass = 0; pass < blurPasses; ++pass) {
        const auto& target = pingPongFrameBuffers[horizontal ? 1 : 0];
        glBindFramebuffer(GL_FRAMEBUFFER, target->getId());
        if (pass < pingPongFrameBuffers.size())
            glClearBufferfv(GL_COLOR, 0, opaqueZero);
        shader->setBool("u_Horizontal", horizontal);
        shader->setInt("u_BlurredImg", sourceUnit);
        source->bind(sourceUnit);
        bloomTiles->draw(pass);
        source = target->getColorTexture(0);
        horizontal = !horizontal;
    }
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void PostProcessing::render(std::shared_ptr<FrameBuffer> frameBuffer, unsigned index)
{
    // Every pixel is written opaque: there is nothing to blend with.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    ShaderLibrary::use("PostProcessShader");
    const auto shader = ShaderLibrary::activeShader();
    shader->setBool("u_Inversion", inversion);
    shader->setBool("u_HDR", hdr);
    shader->setBool("u_Bloom", bloom);
    shader->setFloat("u_Exposure", exposure);
    shader->setBool("u_GaussianBlur", gaussianBlur);
    shader->setInt("u_ToneMapping", static_cast<int>(toneMapping));
    shader->setFloat("u_ExposureScale", std::exp2(exposureStops));
    shader->setBool("u_KeepAlpha", keepAlpha);
    shader->setFloat("u_TransparentStandIn", transparentStandIn);
    shader->setInt("u_ScreenTexture", sourceUnit);
    frameBuffer->getColorTexture(index)->bind(sourceUnit);
    // Bound whether bloom is on or not; with bloom off it holds the last blur that ran.
    shader->setInt("u_BloomTexture", bloomUnit);
    getBloomTexture()->bind(bloomUnit);
    frameBuffer->getDepthTexture().bind(depthUnit);
    RenderHub::drawArrays(screenQuad);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

} // namespace ZarvoLight
