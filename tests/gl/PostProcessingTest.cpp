#include "SceneLayer.h"

#include "core/App.h"
#include "core/EngineAssets.h"
#include "effects/BloomTiles.h"
#include "effects/PostProcessing.h"
#include "frame/SceneRenderer.h"
#include "paths/PathFollower.h"
#include "renderer/Camera.h"
#include "renderer/RenderHub.h"
#include "renderer/ScreenQuadBuffer.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"

#include "GlTest.h"
#include "Picture.h"
#include "ShaderSources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace ZarvoLight;

namespace {

// Fills colour attachment `index` of the scene frame buffer with one colour, or only the
// part of it at x >= fromX, or only the rectangle from (fromX, fromY) of that size.
// (Its `bind` would clear everything first.)
void fillScene(unsigned index, glm::vec4 color, int fromX = 0, int fromY = 0, int width = 1 << 14,
               int height = 1 << 14)
{
    glBindFramebuffer(GL_FRAMEBUFFER, PostProcessing::getSceneFrameBuffer()->getId());
    glEnable(GL_SCISSOR_TEST);
    glScissor(fromX, fromY, width, height);
    glClearBufferfv(GL_COLOR, static_cast<GLint>(index), &color[0]);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The scene's depth over the same rectangle, as a surface drawn there leaves it.
void fillDepth(float depth, int fromX = 0, int fromY = 0, int width = 1 << 14, int height = 1 << 14)
{
    glBindFramebuffer(GL_FRAMEBUFFER, PostProcessing::getSceneFrameBuffer()->getId());
    glEnable(GL_SCISSOR_TEST);
    glScissor(fromX, fromY, width, height);
    glClearBufferfv(GL_DEPTH, 0, &depth);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The composite's display encoding.
glm::vec3 encoded(glm::vec3 linear)
{
    return glm::pow(linear, glm::vec3(1.0f / 2.2f));
}

glm::vec4 texel(GLuint texture, int x, int y)
{
    glm::vec4 value(0.0f);
    glGetTextureSubImage(texture, 0, x, y, 0, 1, 1, 1, GL_RGBA, GL_FLOAT, sizeof(value), &value[0]);
    return value;
}

// A square of the image around (x, y), cut off at the image's edges.
struct Crop {
    int x0, y0, width, height;

    static Crop around(int x, int y, int radius, int imageWidth, int imageHeight)
    {
        const int x0 = std::max(0, x - radius), y0 = std::max(0, y - radius);
        return {x0, y0, std::min(imageWidth, x + radius + 1) - x0, std::min(imageHeight, y + radius + 1) - y0};
    }
};

// Ten passes of the 9-tap Gaussian over one channel of a crop, horizontal first, each
// texel clamped to the crop's edges: where the crop ends inside the image the values
// there stay zero, so clamping changes nothing.
std::vector<float> blurredOnTheCpu(std::vector<float> image, const Crop& crop)
{
    const float weights[5] = {0.227027f, 0.1945946f, 0.1216216f, 0.054054f, 0.016216f};
    std::vector<float> next(image.size());
    for (int pass = 0; pass < 10; ++pass) {
        const bool horizontal = pass % 2 == 0;
        for (int y = 0; y < crop.height; ++y)
            for (int x = 0; x < crop.width; ++x) {
                const auto at = [&](int offset) {
                    const int tx = horizontal ? std::clamp(x + offset, 0, crop.width - 1) : x;
                    const int ty = horizontal ? y : std::clamp(y + offset, 0, crop.height - 1);
                    return image[static_cast<std::size_t>(ty * crop.width + tx)];
                };
                float sum = at(0) * weights[0];
                for (int i = 1; i < 5; ++i)
                    sum += (at(i) + at(-i)) * weights[i];
                next[static_cast<std::size_t>(y * crop.width + x)] = sum;
            }
        image.swap(next);
    }
    return image;
}

// Every RGBA float of a texture, rows from the bottom.
std::vector<float> floatsOf(GLuint texture)
{
    GLint width = 0, height = 0;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &width);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<float> values(static_cast<std::size_t>(width * height) * 4);
    glGetTextureImage(texture, 0, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(values.size() * sizeof(float)),
                      values.data());
    return values;
}

// The blur as it was before it kept to tiles: the same fragment stage over the whole
// screen quad, ten passes between two frame buffers of its own.
class WholeBlur {
public:
    WholeBlur()
    {
        std::ifstream file(EngineAssets::file("shaders/GaussianBlur.frag"));
        program = buildShader(screenQuadVertexSource,
                              {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
        for (auto& target : targets)
            target = std::make_unique<FrameBuffer>(true, 1);
    }

    // Of the scene's bright image as it is now.
    std::vector<float> run() const
    {
        program->bind();
        auto source = PostProcessing::getSceneFrameBuffer()->getColorTexture(1);
        bool horizontal = true;
        for (unsigned pass = 0; pass < PostProcessing::blurPasses; ++pass) {
            const auto& target = targets[horizontal ? 1 : 0];
            target->bind();
            program->setBool("u_Horizontal", horizontal);
            program->setInt("u_BlurredImg", 7);
            source->bind(7);
            RenderHub::drawArrays(quad);
            source = target->getColorTexture(0);
            horizontal = !horizontal;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return floatsOf(source->getId());
    }

private:
    std::shared_ptr<Shader> program;
    std::shared_ptr<ScreenQuadBuffer> quad = std::make_shared<ScreenQuadBuffer>();
    std::unique_ptr<FrameBuffer> targets[2];
};

// The switches as the application starts, restored after every test; the composite
// goes into an HDR frame buffer of its own, so that nothing clamps what it writes.
// The staircase's shape: 16 stairs of 8 pixels rising one pixel each from row 100,
// and a straight edge from column 200; the rows read back around them.
constexpr int stairs = 16, stairLength = 8, stairBottom = 100, straightFrom = 200;
constexpr int stairsWidth = 320, stairsRows = 40, stairsFirstRow = stairBottom - 10;

class PostProcessingTest : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        target = std::make_unique<FrameBuffer>(true, 1);
        wholeBlur = std::make_unique<WholeBlur>();
    }
    static void TearDownTestSuite()
    {
        target.reset();
        wholeBlur.reset();
    }

    void TearDown() override
    {
        PostProcessing::inversion = false;
        PostProcessing::hdr = false;
        PostProcessing::bloom = true;
        PostProcessing::exposure = 1.0f;
        PostProcessing::gaussianBlur = false;
        PostProcessing::toneMapping = ToneMapping::classic;
        PostProcessing::exposureStops = 0.0f;
        GlTest::TearDown();
    }

    // The composite of attachment `index` at pixel (x, y).
    static glm::vec3 composite(int x, int y, unsigned index = 0)
    {
        target->bind();
        PostProcessing::render(PostProcessing::getSceneFrameBuffer(), index);
        const Rgba pixel = readPixel(x, y);
        target->unbind();
        return {pixel.r, pixel.g, pixel.b};
    }

    // The blurred image (ping-pong 0) after `blur`, bit for bit what the whole blur makes
    // of the bright image as it is now.
    template <typename Blur>
    static void expectTheWholeBlur(const char* frame, Blur&& blur)
    {
        const std::vector<float> expected = wholeBlur->run();
        blur();
        const std::vector<float> actual = floatsOf(PostProcessing::getBloomTexture()->getId());
        ASSERT_EQ(actual.size(), expected.size()) << frame;
        std::size_t differing = 0, first = 0;
        for (std::size_t i = 0; i < actual.size(); ++i)
            if (std::memcmp(&actual[i], &expected[i], sizeof(float)) != 0 && differing++ == 0)
                first = i;
        const int width = App::get().getWindow().getWidth();
        const auto pixel = static_cast<int>(first / 4);
        EXPECT_EQ(differing, 0u) << frame << ": first at " << pixel % width << "," << pixel / width << " channel "
                                 << first % 4 << ", " << actual[first] << " for " << expected[first];
    }

    static void expectTheWholeBlur(const char* frame)
    {
        expectTheWholeBlur(frame, [] { PostProcessing::applyBloomBlur(); });
    }

    static std::unique_ptr<FrameBuffer> target;
    static std::vector<float> compositeOfStaircase(float surface, float background);
    static std::unique_ptr<WholeBlur> wholeBlur;
};

std::unique_ptr<FrameBuffer> PostProcessingTest::target;
std::unique_ptr<WholeBlur> PostProcessingTest::wholeBlur;

void lightPixel(GLuint texture, glm::ivec2 at, glm::vec4 color)
{
    glTextureSubImage2D(texture, 0, at.x, at.y, 1, 1, GL_RGBA, GL_FLOAT, &color[0]);
}

// Tiles as (x, y) pairs, sorted.
using TileList = std::vector<std::pair<int, int>>;

// What `tiles` listed for `pass`: six vertices of its draw command for each tile. The
// last pass's list has the blur's whole reach.
TileList listed(const BloomTiles& tiles, unsigned pass = BloomTiles::passes - 1)
{
    GLuint command[4] = {0, 0, 0, 0};
    glGetNamedBufferSubData(tiles.getBuffer(), BloomTiles::commandOffset(pass), sizeof(command), command);
    EXPECT_EQ(command[0] % 6, 0u);
    std::vector<GLuint> packed(command[0] / 6);
    glGetNamedBufferSubData(tiles.getBuffer(), tiles.listOffset(pass),
                            static_cast<GLsizeiptr>(packed.size() * sizeof(GLuint)), packed.data());
    TileList list;
    for (GLuint tile : packed)
        list.push_back(tile == BloomTiles::wholeImage ? std::pair(-1, -1) : std::pair(int(tile & 0xFFFFu), int(tile >> 16)));
    std::sort(list.begin(), list.end());
    return list;
}

// A bright image of 8 x 5 tiles, the last column and row cut short, and its tiles.
struct TiledImage {
    FrameBuffer bright{true, 1, 250, 150};
    BloomTiles tiles;

    TiledImage() { tiles.resize(250, 150); }

    void mark(const std::vector<glm::ivec2>& lit, glm::vec4 color = glm::vec4(1.0f, 0.5f, 0.25f, 1.0f))
    {
        const GLuint texture = bright.getColorTexture(0)->getId();
        const GLfloat dark[] = {0.0f, 0.0f, 0.0f, 1.0f};
        glClearTexImage(texture, 0, GL_RGBA, GL_FLOAT, dark);
        for (const glm::ivec2& at : lit)
            lightPixel(texture, at, color);
        tiles.mark(*bright.getColorTexture(0));
    }
};

// Tiles are 32 pixels wide and the blur reaches 20 pixels along each axis. The image is
// 8 x 5 tiles, the last column and row cut short; y = 5 lies in the bottom row of tiles,
// and reaches nothing below it.
TEST_F(PostProcessingTest, TheTilesOfTheBrightImageGrowByTheBlursReach)
{
    static_assert(BloomTiles::tileSize == 32 && BloomTiles::reach == 20, "the cases count in these pixels");
    struct Case {
        const char* name;
        std::vector<glm::ivec2> lit;
        TileList tiles;
        glm::vec4 color = glm::vec4(1.0f, 0.5f, 0.25f, 1.0f);
    };
    const Case cases[] = {
        {"nothing lit lists nothing", {}, {}},
        {"20 px inside a tile's left edge: the tile on the left is 21 px away", {{116, 5}}, {{3, 0}, {4, 0}}},
        {"19 px inside: the tile on the left's last column is in reach", {{115, 5}}, {{2, 0}, {3, 0}, {4, 0}}},
        {"11 px inside: the next tile is 21 px away", {{107, 5}}, {{2, 0}, {3, 0}}},
        {"at a tile's right edge, the next tile is in reach", {{127, 5}}, {{3, 0}, {4, 0}}},
        {"along y alike", {{5, 84}}, {{0, 2}, {0, 3}}},
        {"a tile's corner reaches the diagonal neighbour", {{127, 95}}, {{3, 2}, {3, 3}, {4, 2}, {4, 3}}},
        {"the first corner of the image", {{0, 0}}, {{0, 0}}},
        {"the last corner, in a tile cut short", {{249, 149}}, {{7, 4}}},
        {"a tile that two lit pixels reach is listed once", {{10, 5}, {40, 5}}, {{0, 0}, {1, 0}}},
        {"a negative zero is not the zero the blur keeps", {{112, 5}}, {{2, 0}, {3, 0}, {4, 0}},
         glm::vec4(-0.0f, 0.0f, 0.0f, 1.0f)},
        {"nor is a NaN", {{112, 5}}, {{2, 0}, {3, 0}, {4, 0}}, glm::vec4(std::nanf(""), 0.0f, 0.0f, 1.0f)},
        {"half the tiles are listed as they are",
         {{48, 48}, {144, 48}, {240, 5}},
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2},
          {4, 0}, {4, 1}, {4, 2}, {5, 0}, {5, 1}, {5, 2}, {6, 0}, {7, 0}}},
        {"more than half are the whole image", {{48, 48}, {144, 48}, {240, 5}, {240, 40}}, {{-1, -1}}},
    };
    TiledImage image;
    for (const Case& c : cases) {
        image.mark(c.lit, c.color);
        EXPECT_EQ(listed(image.tiles), c.tiles) << c.name;
    }
}

// Pass p has carried light 4 * (p / 2 + 1) pixels along x and 4 * ((p + 1) / 2) along y
// (passes 0, 2, ... are horizontal); each lists only the tiles that light has reached.
TEST_F(PostProcessingTest, EachPassListsTheTilesItsLightHasReached)
{
    struct Case {
        const char* name;
        std::vector<glm::ivec2> lit;
        unsigned pass;
        TileList tiles;
    };
    const Case cases[] = {
        {"3 px inside a tile's left edge: pass 0 reaches 4 px", {{99, 50}}, 0, {{2, 1}, {3, 1}}},
        {"3 px inside along y: pass 0 reaches nothing along y", {{110, 35}}, 0, {{3, 1}}},
        {"3 px inside along y: pass 1 reaches 4 px", {{110, 35}}, 1, {{3, 0}, {3, 1}}},
        {"7 px inside a tile's left edge: pass 2 reaches 8 px", {{103, 50}}, 2, {{2, 1}, {3, 1}}},
        {"8 px inside, pass 2 falls short", {{104, 50}}, 2, {{3, 1}}},
        {"8 px inside, pass 4 reaches 12 px", {{104, 50}}, 4, {{2, 1}, {3, 1}}},
        {"4 px inside both edges: pass 2 reaches 4 px along y", {{100, 35}}, 2, {{2, 0}, {2, 1}, {3, 0}, {3, 1}}},
        {"4 px inside along y, pass 2 falls short there", {{100, 36}}, 2, {{2, 1}, {3, 1}}},
        {"4 px inside along y, pass 3 reaches 8 px", {{100, 36}}, 3, {{2, 0}, {2, 1}, {3, 0}, {3, 1}}},
        {"a diagonal tile needs one pixel near both of its edges", {{100, 50}, {120, 35}}, 2,
         {{2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}}},
        {"the last pass has the whole reach", {{100, 50}}, 9, {{2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}}},
    };
    TiledImage image;
    for (const Case& c : cases) {
        image.mark(c.lit);
        EXPECT_EQ(listed(image.tiles, c.pass), c.tiles) << c.name;
    }
}

// Without a sky, the renderer's grey stays wherever nothing is drawn. It must stay out
// of the bright image: there it would light every tile, and the blur would cover the
// whole image for a scene where nothing glows.
TEST_F(PostProcessingTest, ASceneWithoutASkyListsTheTilesOfWhatGlowsAlone)
{
    struct Case {
        const char* name;
        glm::vec3 emission;
        bool glows;
    };
    const Case cases[] = {
        {"a dim box lists nothing", glm::vec3(0.0f), false},
        {"a glowing box lists the tiles around it", glm::vec3(4.0f), true},
    };
    const int width = App::get().getWindow().getWidth(), height = App::get().getWindow().getHeight();
    BloomTiles tiles;
    tiles.resize(width, height);
    for (const Case& c : cases) {
        Scene scene;
        auto camera = std::make_shared<SceneObject>(glm::vec3(0.0f, 0.0f, 6.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        camera->setCamera(std::make_shared<Camera>(45.0f, float(width) / float(height), 0.1f, 100.0f,
                                                   camera->getTransform()));
        scene.add("camera", camera);
        auto box = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(20.0f, 30.0f, 0.0f), glm::vec3(1.0f));
        auto mesh = std::make_shared<Mesh>(createBox(1.0f, 1.0f, 1.0f));
        auto material = std::make_shared<Material>(glm::vec3(0.25f, 0.8f, 0.4f), 32.0f, glm::vec3(0.3f));
        material->emission = c.emission;
        mesh->setMaterial(material);
        box->addMesh(mesh);
        scene.add("box", box);

        SceneRenderer renderer;
        renderer.renderObjects(scene, 0.0f);
        PostProcessing::getSceneFrameBuffer()->unbind();
        tiles.mark(*PostProcessing::getSceneFrameBuffer()->getColorTexture(1));
        const TileList list = listed(tiles);
        if (!c.glows) {
            EXPECT_TRUE(list.empty()) << c.name << ": " << list.size() << " tiles";
            continue;
        }
        EXPECT_FALSE(list.empty()) << c.name;
        const std::size_t allTiles = std::size_t((width + 31) / 32) * std::size_t((height + 31) / 32);
        EXPECT_LT(list.size() * 4, allTiles) << c.name;
        EXPECT_NE(list.front(), std::pair(-1, -1)) << c.name;
    }
}

// Lit pixels at and near every edge and corner (where the blur clamps), at tile edges
// and at the blur's reach from them; then the same moved elsewhere, a frame lit
// everywhere, and one lit nowhere: each frame leaves nothing of the one before.
TEST_F(PostProcessingTest, TheTiledBlurIsTheWholeBlurBitForBit)
{
    const int width = App::get().getWindow().getWidth(), height = App::get().getWindow().getHeight();
    const GLuint bright = PostProcessing::getSceneFrameBuffer()->getColorTexture(1)->getId();
    fillScene(1, glm::vec4(0.0f));
    const glm::ivec2 spots[] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1},
                                {width / 2, 0}, {width / 2, height - 1}, {0, height / 2}, {width - 1, height / 2},
                                {3, height - 5}, {width - 6, 2}, {31, 400}, {32, 480}, {116, 600}, {115, 700},
                                {800, 31}, {900, 32}};
    for (const glm::ivec2& at : spots)
        lightPixel(bright, at, glm::vec4(8.0f, 4.0f, 2.0f, 1.0f));
    expectTheWholeBlur("lit pixels at the edges");

    fillScene(1, glm::vec4(0.0f));
    for (const glm::ivec2& at : spots)
        lightPixel(bright, {(at.x + 700) % width, (at.y + 300) % height}, glm::vec4(2.0f, 8.0f, 4.0f, 1.0f));
    expectTheWholeBlur("the same pixels moved");

    fillScene(1, glm::vec4(0.3f, 0.6f, 0.9f, 1.0f));
    for (int i = 0; i < 64; ++i)
        lightPixel(bright, {(i * 977) % width, (i * 331) % height}, glm::vec4(float(i), 1.0f, 0.5f, 1.0f));
    expectTheWholeBlur("lit everywhere");

    fillScene(1, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    expectTheWholeBlur("lit nowhere");
}

// The demo's first frame, blurred as its renderer blurs it, after a frame with other
// light and a frame with bloom off.
TEST_F(PostProcessingTest, TheDemoFramesBlurIsTheWholeBlurBitForBitWithBloomSwitchedOffAndOn)
{
    ZarvoDemo::SceneLayer layer;
    layer.onAttach();
    Scene& scene = layer.getFrameScene();
    scene.camera->getPathFollower()->pause();
    SceneRenderer& renderer = layer.getRenderer();
    const auto runUntilBlur = [&] {
        for (const SceneRenderer::Pass& pass : SceneRenderer::passes()) {
            if (std::string(pass.name) == "blur")
                return;
            (renderer.*pass.run)(scene, 0.0f);
        }
    };
    const SceneRenderer::Pass& blurPass =
        *std::find_if(SceneRenderer::passes().begin(), SceneRenderer::passes().end(),
                      [](const SceneRenderer::Pass& pass) { return std::string(pass.name) == "blur"; });
    const auto blur = [&] { (renderer.*blurPass.run)(scene, 0.0f); };

    runUntilBlur();
    const std::vector<float> bright = floatsOf(PostProcessing::getSceneFrameBuffer()->getColorTexture(1)->getId());
    std::size_t lit = 0;
    for (std::size_t i = 0; i < bright.size(); i += 4)
        lit += bright[i] != 0.0f || bright[i + 1] != 0.0f || bright[i + 2] != 0.0f ? 1 : 0;
    EXPECT_GT(lit, 0u) << "nothing glows in the demo's frame";
    expectTheWholeBlur("the demo frame", blur);

    fillScene(1, glm::vec4(0.0f));
    lightPixel(PostProcessing::getSceneFrameBuffer()->getColorTexture(1)->getId(), {500, 500}, glm::vec4(50.0f));
    PostProcessing::applyBloomBlur();
    PostProcessing::bloom = false;
    runUntilBlur();
    blur();
    PostProcessing::bloom = true;
    expectTheWholeBlur("the demo frame after bloom was off", blur);
}

TEST_F(PostProcessingTest, BlurLeavesTheDefaultFrameBufferAndItsProgram)
{
    PostProcessing::applyBloomBlur();
    GLint frameBuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    EXPECT_EQ(frameBuffer, 0);
    EXPECT_EQ(ShaderLibrary::activeShader(), ShaderLibrary::get("GaussianBlurShader"));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), ShaderLibrary::get("GaussianBlurShader")->getProgramId());
}

TEST_F(PostProcessingTest, ABrightPixelSpreadsEvenlyInBothDirections)
{
    const int cx = 200, cy = 150, radius = 24;
    fillScene(1, glm::vec4(0.0f));
    const glm::vec4 bright(10.0f, 10.0f, 10.0f, 1.0f);
    glTextureSubImage2D(PostProcessing::getSceneFrameBuffer()->getColorTexture(1)->getId(), 0, cx, cy,
                        1, 1, GL_RGBA, GL_FLOAT, &bright[0]);

    PostProcessing::applyBloomBlur();
    const GLuint blurred = PostProcessing::getBloomTexture()->getId();
    const float centre = texel(blurred, cx, cy).r;
    EXPECT_GT(centre, 0.0f);
    EXPECT_LT(centre, 1.0f);
    float previous = centre;
    bool reachedBeyondOnePass = false;
    for (int d = 1; d <= radius; ++d) {
        const float right = texel(blurred, cx + d, cy).r;
        EXPECT_FLOAT_EQ(texel(blurred, cx - d, cy).r, right) << d;
        // Half-float rounding between passes falls differently along y, whose passes
        // come second.
        EXPECT_NEAR(texel(blurred, cx, cy + d).r, right, 0.02f * right) << d;
        EXPECT_NEAR(texel(blurred, cx, cy - d).r, right, 0.02f * right) << d;
        EXPECT_LE(right, previous) << d;
        previous = right;
        reachedBeyondOnePass = reachedBeyondOnePass || (d > 8 && right > 0.0f);
    }
    EXPECT_TRUE(reachedBeyondOnePass);
    EXPECT_GT(texel(blurred, cx + 3, cy + 3).r, 0.0f);
    EXPECT_EQ(texel(blurred, cx + 40, cy).r, 0.0f);

    // The spot, brightened so that its faint rim shows in eight bits.
    Image spot{2 * radius + 1, 2 * radius + 1, {}};
    for (int y = cy + radius; y >= cy - radius; --y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const float value = std::min(1.0f, std::sqrt(texel(blurred, x, y).r * 4.0f));
            const auto byte = static_cast<std::uint8_t>(std::lround(value * 255.0f));
            spot.rgba.insert(spot.rgba.end(), {byte, byte, byte, 255});
        }
    expectMatchesGolden(spot, "bloom_spot");
}

// Every pixel of the blur, at even and odd positions and against every edge and corner,
// matches ten separable passes computed here, channel by channel.
TEST_F(PostProcessingTest, TheBlurMatchesTenSeparablePassesEverywhere)
{
    const int width = App::get().getWindow().getWidth(), height = App::get().getWindow().getHeight();
    const GLuint bright = PostProcessing::getSceneFrameBuffer()->getColorTexture(1)->getId();
    fillScene(1, glm::vec4(0.0f));
    const glm::ivec2 spots[] = {{200, 150}, {333, 97}, {0, 0}, {width - 1, height - 1}, {1, height / 2},
                                {width / 2, height - 2}};
    const glm::vec4 spot(8.0f, 4.0f, 2.0f, 1.0f);
    for (const glm::ivec2& p : spots)
        glTextureSubImage2D(bright, 0, p.x, p.y, 1, 1, GL_RGBA, GL_FLOAT, &spot[0]);

    PostProcessing::applyBloomBlur();
    // Ten passes of a 9-tap kernel reach 20 texels; the crops keep clear of each other.
    const int radius = 24;
    for (const glm::ivec2& p : spots) {
        const Crop crop = Crop::around(p.x, p.y, radius, width, height);
        std::vector<float> blurred(static_cast<std::size_t>(crop.width * crop.height) * 4);
        glGetTextureSubImage(PostProcessing::getBloomTexture()->getId(), 0, crop.x0, crop.y0, 0, crop.width,
                             crop.height, 1, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(blurred.size() * sizeof(float)),
                             blurred.data());
        for (int channel = 0; channel < 3; ++channel) {
            std::vector<float> source(static_cast<std::size_t>(crop.width * crop.height), 0.0f);
            source[static_cast<std::size_t>((p.y - crop.y0) * crop.width + p.x - crop.x0)] = spot[channel];
            const std::vector<float> expected = blurredOnTheCpu(source, crop);
            for (std::size_t i = 0; i < expected.size(); ++i)
                // Half-float targets round every pass, by up to one part in 2048.
                ASSERT_NEAR(blurred[i * 4 + channel], expected[i], 1e-2f * expected[i] + 1e-5f)
                    << "spot " << p.x << "," << p.y << " channel " << channel << " at "
                    << crop.x0 + static_cast<int>(i) % crop.width << "," << crop.y0 + static_cast<int>(i) / crop.width;
        }
    }
}

// CTest runs the blur tests a second time with Mesa told to hide the extension, as an
// OpenGL 4.3 driver may: the blur shader then takes its plain form.
TEST_F(PostProcessingTest, TheBlurRunsWithAndWithoutFineDerivatives)
{
    const char* hidden = std::getenv("MESA_EXTENSION_OVERRIDE");
    const bool expected = !(hidden && std::string(hidden).find("-GL_ARB_derivative_control") != std::string::npos);
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    bool offered = false;
    for (GLint i = 0; i < count; ++i)
        offered = offered || std::string(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i))) ==
                                 "GL_ARB_derivative_control";
    EXPECT_EQ(offered, expected);
}

TEST_F(PostProcessingTest, EachSwitchChangesTheCompositeAsNamed)
{
    const glm::vec3 scene(0.2f, 0.5f, 2.0f);
    const glm::vec3 bloomed(0.1f, 0.2f, 0.3f);
    fillScene(0, glm::vec4(scene, 1.0f));
    fillScene(1, glm::vec4(bloomed, 1.0f));
    // A plain bright image stays plain under the blur.
    PostProcessing::applyBloomBlur();

    const glm::vec3 one(1.0f);
    const glm::vec3 clamped = glm::min(scene, one);
    struct Case {
        const char* name;
        bool inversion, hdr, bloom;
        float exposure;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"plain, clamped for display", false, false, false, 1.0f, encoded(clamped)},
        {"exposure alone changes nothing", false, false, false, 3.0f, encoded(clamped)},
        {"bloom adds the blurred image", false, false, true, 1.0f, encoded(glm::min(scene + bloomed, one))},
        {"inversion", true, false, false, 1.0f, one - encoded(clamped)},
        {"tone mapping", false, true, false, 1.0f, encoded(one - glm::exp(-scene))},
        {"tone mapping at twice the exposure", false, true, false, 2.0f,
         encoded(one - glm::exp(-2.0f * scene))},
        {"tone mapped bloom", false, true, true, 1.0f, encoded(one - glm::exp(-(scene + bloomed)))},
        {"inverted tone mapping", true, true, false, 1.0f, one - encoded(one - glm::exp(-scene))},
    };
    for (const Case& c : cases) {
        PostProcessing::inversion = c.inversion;
        PostProcessing::hdr = c.hdr;
        PostProcessing::bloom = c.bloom;
        PostProcessing::exposure = c.exposure;
        const glm::vec3 actual = composite(50, 50);
        for (int i = 0; i < 3; ++i)
            // Half-float targets keep about three decimal digits.
            EXPECT_NEAR(actual[i], c.expected[i], 3e-3f) << c.name << " channel " << i;
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// The sRGB curve, Khronos PBR Neutral and Hill's ACES fit as their authors give them.
glm::vec3 srgb(glm::vec3 linear)
{
    glm::vec3 out;
    for (int i = 0; i < 3; ++i)
        out[i] = linear[i] <= 0.0031308f ? 12.92f * linear[i] : 1.055f * std::pow(linear[i], 1.0f / 2.4f) - 0.055f;
    return out;
}

glm::vec3 pbrNeutral(glm::vec3 color)
{
    const float x = std::min(color.r, std::min(color.g, color.b));
    color -= x < 0.08f ? x - 6.25f * x * x : 0.04f;
    const float peak = std::max(color.r, std::max(color.g, color.b));
    if (peak < 0.76f)
        return color;
    const float d = 0.24f;
    const float newPeak = 1.0f - d * d / (peak + d - 0.76f);
    color *= newPeak / peak;
    const float g = 1.0f - 1.0f / (0.15f * (peak - newPeak) + 1.0f);
    return glm::mix(color, glm::vec3(newPeak), g);
}

glm::vec3 acesHill(glm::vec3 color)
{
    const float in[3][3] = {{0.59719f, 0.35458f, 0.04823f}, {0.07600f, 0.90834f, 0.01566f}, {0.02840f, 0.13383f, 0.83777f}};
    const float out[3][3] = {{1.60475f, -0.53108f, -0.07367f}, {-0.10208f, 1.10813f, -0.00605f}, {-0.00327f, -0.07276f, 1.07602f}};
    glm::vec3 v, fitted, result;
    for (int r = 0; r < 3; ++r)
        v[r] = in[r][0] * color.r + in[r][1] * color.g + in[r][2] * color.b;
    for (int i = 0; i < 3; ++i)
        fitted[i] = (v[i] * (v[i] + 0.0245786f) - 0.000090537f) / (v[i] * (0.983729f * v[i] + 0.4329510f) + 0.238081f);
    for (int r = 0; r < 3; ++r)
        result[r] = out[r][0] * fitted.r + out[r][1] * fitted.g + out[r][2] * fitted.b;
    return glm::clamp(result, 0.0f, 1.0f);
}

// Each output transform maps the scene's radiance, times 2^EV, as its reference does,
// then encodes it with the sRGB curve; the demo's HDR switch plays no part in them.
TEST_F(PostProcessingTest, EachToneMappingMapsAsItsReferenceAndEncodesSrgb)
{
    PostProcessing::bloom = false;
    PostProcessing::hdr = true;
    struct Case {
        ToneMapping toneMapping;
        float stops;
        glm::vec3 scene;
        glm::vec3 expected;
    };
    const glm::vec3 dim(0.002f, 0.05f, 0.3f);
    const glm::vec3 bright(0.9f, 2.5f, 12.0f);
    const Case cases[] = {
        {ToneMapping::none, 0.0f, dim, srgb(dim)},
        {ToneMapping::none, 0.0f, bright, glm::vec3(srgb(glm::vec3(0.9f)).r, 1.0f, 1.0f)},
        {ToneMapping::none, -2.0f, bright, srgb(glm::min(bright / 4.0f, glm::vec3(1.0f)))},
        {ToneMapping::neutral, 0.0f, dim, srgb(pbrNeutral(dim))},
        {ToneMapping::neutral, 0.0f, bright, srgb(pbrNeutral(bright))},
        {ToneMapping::neutral, 1.5f, dim, srgb(pbrNeutral(dim * std::exp2(1.5f)))},
        {ToneMapping::aces, 0.0f, dim, srgb(acesHill(dim))},
        {ToneMapping::aces, 0.0f, bright, srgb(acesHill(bright))},
    };
    for (const Case& c : cases) {
        fillScene(0, glm::vec4(c.scene, 1.0f));
        PostProcessing::toneMapping = c.toneMapping;
        PostProcessing::exposureStops = c.stops;
        const glm::vec3 actual = composite(50, 50);
        for (int i = 0; i < 3; ++i)
            // Half-float targets keep about three decimal digits.
            EXPECT_NEAR(actual[i], c.expected[i], 3e-3f)
                << toneMappingName(c.toneMapping) << " at " << c.stops << " EV, channel " << i;
    }
}

TEST_F(PostProcessingTest, GaussianBlurSoftensAnEdgeAndIndexOneShowsTheBrightImage)
{
    const int edge = 300;
    fillScene(0, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    fillScene(0, glm::vec4(1.0f), edge);
    PostProcessing::bloom = false;
    EXPECT_EQ(composite(edge - 1, 10).r, 0.0f);
    EXPECT_EQ(composite(edge, 10).r, 1.0f);

    PostProcessing::gaussianBlur = true;
    const float left = composite(edge - 1, 10).r;
    const float right = composite(edge, 10).r;
    EXPECT_GT(left, 0.0f);
    EXPECT_LT(right, 1.0f);
    // A symmetric kernel that sums to one splits the step evenly (in linear light).
    EXPECT_NEAR(std::pow(left, 2.2f) + std::pow(right, 2.2f), 1.0f, 3e-3f);
    EXPECT_EQ(composite(edge - 50, 10).r, 0.0f);
    EXPECT_EQ(composite(edge + 50, 10).r, 1.0f);

    PostProcessing::gaussianBlur = false;
    fillScene(1, glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    const glm::vec3 bright = composite(10, 10, 1);
    const glm::vec3 expected = encoded(glm::vec3(0.25f, 0.5f, 0.75f));
    EXPECT_NEAR(bright.r, expected.r, 3e-3f);
    EXPECT_NEAR(bright.b, expected.b, 3e-3f);
}

// A shallow edge drawn in stairs of one row every eight columns, black below and white
// above, and beside it a straight horizontal edge. Without smoothing every pixel is
// black or white; with it, every column of the staircase has pixels shaded between,
// which soften each step, and the straight edge stays as sharp as it was.
// A white staircase on black, read back as the composite leaves it: each stair's and
// the straight edge's rectangle at `surface` depth, the rest at `background` depth.
std::vector<float> PostProcessingTest::compositeOfStaircase(float surface, float background)
{
    fillScene(0, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    fillDepth(background);
    for (int k = 0; k < stairs; ++k) {
        fillScene(0, glm::vec4(1.0f), k * stairLength, stairBottom + k, stairLength);
        fillDepth(surface, k * stairLength, stairBottom + k, stairLength);
    }
    fillScene(0, glm::vec4(1.0f), straightFrom, stairBottom, 100);
    fillDepth(surface, straightFrom, stairBottom, 100);
    PostProcessing::bloom = false;

    target->bind();
    PostProcessing::render(PostProcessing::getSceneFrameBuffer(), 0);
    std::vector<glm::vec4> image(static_cast<std::size_t>(stairsWidth * stairsRows));
    glReadPixels(0, stairsFirstRow, stairsWidth, stairsRows, GL_RGBA, GL_FLOAT, image.data());
    target->unbind();
    std::vector<float> red;
    for (const glm::vec4& pixel : image)
        red.push_back(pixel.r);
    return red;
}

TEST_F(PostProcessingTest, EdgeSmoothingSoftensTheStairsOfASlantedEdgeAndKeepsStraightEdges)
{
    const std::vector<float> image = compositeOfStaircase(0.5f, 1.0f);
    const auto red = [&](int x, int y) { return image[static_cast<std::size_t>((y - stairsFirstRow) * stairsWidth + x)]; };
    const int bottom = stairBottom;

    // Inside the staircase, away from its two ends, every column has shaded pixels.
    int shadedColumns = 0;
    for (int x = stairLength; x < (stairs - 1) * stairLength; ++x) {
        bool shaded = false;
        for (int y = bottom - 4; y < bottom + stairs + 4; ++y)
            shaded = shaded || (red(x, y) > 0.05f && red(x, y) < 0.95f);
        shadedColumns += shaded ? 1 : 0;
    }
    EXPECT_EQ(shadedColumns, (stairs - 2) * stairLength);
    // Far from the edge nothing changes.
    EXPECT_EQ(red(60, bottom - 8), 0.0f);
    EXPECT_EQ(red(60, bottom + stairs + 8), 1.0f);
    for (int x = straightFrom + 4; x < straightFrom + 96; ++x) {
        ASSERT_EQ(red(x, bottom - 1), 0.0f) << "below the straight edge at x = " << x;
        ASSERT_EQ(red(x, bottom), 1.0f) << "on the straight edge at x = " << x;
    }
}

// The same stairs painted on one surface (a texture's or a reflection's detail) are
// geometry's only where depth steps: none here, so every pixel keeps its own colour.
TEST_F(PostProcessingTest, EdgeSmoothingLeavesDetailOnOneSurfaceSharp)
{
    for (float red : compositeOfStaircase(0.5f, 0.5f))
        ASSERT_TRUE(red == 0.0f || red == 1.0f) << red;
}

} // namespace
