#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "effects/Skybox.h"
#include "frame/DrawList.h"
#include "frame/SceneRenderer.h"
#include "frame/ViewVolume.h"
#include "renderer/Camera.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr int size = 48;

std::shared_ptr<SceneObject> objectAt(glm::vec3 position, glm::vec3 rotation = glm::vec3(0.0f),
                                      glm::vec3 scale = glm::vec3(1.0f))
{
    return std::make_shared<SceneObject>(position, rotation, scale);
}

std::shared_ptr<Mesh> meshOf(MeshData data, glm::vec3 color)
{
    auto mesh = std::make_shared<Mesh>(std::move(data));
    PhongParameters look;
    look.color = color;
    look.specular = 0.4f;
    mesh->setMaterial(Material::phong(look));
    return mesh;
}

// Three meshes placed many times over, some in one object (a model's nodes) and some
// as objects of their own, among them a wedge mirrored through a plane, under a sun.
class DrawListTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        auto camera = objectAt({0.0f, 4.0f, 9.0f}, {-25.0f, 0.0f, 0.0f});
        camera->setCamera(std::make_shared<Camera>(50.0f, 1.0f, 0.1f, 60.0f, camera->getTransform()));
        scene.add("camera", camera);
        auto sun = objectAt({-5.0f, 8.0f, 3.0f});
        sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(0.9f), glm::vec3(0.0f, -1.0f, 0.0f)));
        scene.add("sun", sun);
        const auto box = meshOf(createBox(0.8f, 0.8f, 0.8f), {0.8f, 0.3f, 0.2f});
        const auto column = meshOf(createCylinder(12, 1.6f, 0.3f), {0.2f, 0.5f, 0.8f});
        wedge = meshOf(wedgeData(), {0.9f, 0.8f, 0.2f});
        auto town = objectAt(glm::vec3(0.0f));
        for (int x = -3; x <= 3; ++x)
            for (int z = -3; z <= 1; ++z)
                town->addMesh((x + z) % 2 ? box : column,
                              glm::translate(glm::mat4(1.0f), {1.5f * x, 0.4f, 1.5f * z}));
        scene.add("town", town);
        scene.add("floor", boxObject({0.0f, -0.1f, 0.0f}, {14.0f, 0.2f, 10.0f}));
        scene.add("wedge", wedgeAt({-1.2f, 1.6f, 3.0f}, glm::vec3(1.0f)));
        scene.add("wedge again", wedgeAt({0.4f, 1.6f, 3.0f}, glm::vec3(1.0f)));
        scene.add("mirrored wedge", wedgeAt({2.0f, 1.6f, 3.0f}, {-1.0f, 1.0f, 1.0f}));
        // With a sky, the general program and the variants take the same ambient light.
        scene.sky = sky;
    }

    static void SetUpTestSuite()
    {
        scratch = std::make_unique<ScratchDir>();
        std::vector<std::string> faces;
        for (int f = 0; f < 6; ++f) {
            faces.push_back(scratch->path("sky" + std::to_string(f) + ".png"));
            const auto shade = static_cast<std::uint8_t>(60 + 30 * f);
            writePng(faces.back(), Image{1, 1, {shade, 180, 255, 255}});
        }
        sky = std::make_shared<Skybox>(faces);
    }

    static void TearDownTestSuite()
    {
        sky.reset();
        scratch.reset();
    }

    // A wedge that a mirror turns into a different shape: its slope faces +x.
    static MeshData wedgeData()
    {
        MeshData data = createBox(1.0f, 1.0f, 1.0f);
        for (glm::vec3& position : data.positions)
            if (position.y > 0.0f && position.x > 0.0f)
                position.y = -0.3f;
        return data;
    }

    std::shared_ptr<SceneObject> wedgeAt(glm::vec3 position, glm::vec3 scale)
    {
        auto object = objectAt(position, {0.0f, 20.0f, 0.0f}, scale);
        object->addMesh(wedge);
        return object;
    }

    static std::shared_ptr<SceneObject> boxObject(glm::vec3 position, glm::vec3 extent)
    {
        auto object = objectAt(position);
        object->addMesh(meshOf(createBox(extent.x, extent.y, extent.z), {0.6f, 0.6f, 0.6f}));
        return object;
    }

    // Both images of the scene frame buffer after the shadow and the lit pass, as floats.
    std::vector<float> render(SceneRenderer& renderer)
    {
        renderer.renderShadows(scene, 0.0f);
        SmallViewport viewport(size, size);
        renderer.renderObjects(scene, 0.0f);
        std::vector<float> pixels;
        for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}) {
            std::vector<float> image(size * size * 4);
            glReadBuffer(attachment);
            glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, image.data());
            pixels.insert(pixels.end(), image.begin(), image.end());
        }
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        PostProcessing::getSceneFrameBuffer()->unbind();
        return pixels;
    }

    // The same objects drawn one placement at a time by the general program, which the
    // renderer has just sent this frame's lights, view and shadow map.
    std::vector<float> renderWithGeneralProgram()
    {
        SmallViewport viewport(size, size);
        PostProcessing::getSceneFrameBuffer()->bind();
        RenderHub::clear();
        ShaderLibrary::use("DefaultShader");
        ShadowMapping::bindShadowMap();
        sky->bindForReflection();
        for (const auto& [name, object] : scene.objects)
            if (object != scene.camera)
                object->draw();
        std::vector<float> image(size * size * 4);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, image.data());
        PostProcessing::getSceneFrameBuffer()->unbind();
        return image;
    }

    static std::unique_ptr<ScratchDir> scratch;
    static std::shared_ptr<Skybox> sky;
    Scene scene;
    std::shared_ptr<Mesh> wedge;
};

std::unique_ptr<ScratchDir> DrawListTest::scratch;
std::shared_ptr<Skybox> DrawListTest::sky;

TEST_F(DrawListTest, InstancedAndSingleDrawsGiveTheSamePictureBitForBit)
{
    SceneRenderer single;
    single.setInstancing(false);
    const std::vector<float> one = render(single);
    SceneRenderer instanced;
    const std::vector<float> many = render(instanced);
    EXPECT_TRUE(one == many);
    EXPECT_GT(*std::max_element(many.begin(), many.end()), 0.1f);

    // Each pass draws one batch per mesh and winding: box, column, floor, wedge twice.
    EXPECT_EQ(single.cameraDraws().batchCount(), 35u + 1u + 3u);
    EXPECT_EQ(instanced.cameraDraws().batchCount(), 5u);
    EXPECT_EQ(instanced.shadowDraws().batchCount(), 5u);

    // And what they draw is what drawing each placement on its own draws: the mirrored
    // wedge keeps its outer faces.
    const std::vector<float> general = renderWithGeneralProgram();
    float largest = 0.0f;
    for (std::size_t i = 0; i < general.size(); ++i)
        largest = std::max(largest, std::abs(many[i] - general[i]) / std::max(1.0f, std::abs(general[i])));
    // The general program takes constant colours and shadow map positions computed
    // apart from the variants, which round differently.
    EXPECT_LT(largest, 2e-3f);
}

// The placements a view's draws hold, by world box centre: whatever the tree leaves
// out must be wholly beyond a plane of the view, and nothing else.
std::set<std::uint32_t> drawnSlots(const DrawView& view)
{
    return {view.order.begin(), view.order.end()};
}

TEST_F(DrawListTest, OnlyPlacementsWhollyOutOfViewAreLeftOutAsATestOfEachFinds)
{
    ShaderVariants lit("DefaultShader");
    ShaderVariants shadow("ShadowMappingShader");
    DrawList list(lit, shadow);
    Scene grid;
    const auto box = meshOf(createBox(1.0f, 2.0f, 1.0f), glm::vec3(0.5f));
    auto field = objectAt(glm::vec3(0.0f));
    std::vector<glm::mat4> placements;
    for (int x = -20; x < 20; ++x)
        for (int z = -20; z < 20; ++z) {
            const float turn = static_cast<float>((x * 7 + z * 3) % 11) * 0.3f;
            placements.push_back(glm::rotate(glm::translate(glm::mat4(1.0f), {2.0f * x, 0.0f, 2.0f * z}), turn,
                                             glm::vec3(0.0f, 1.0f, 0.0f)));
            field->addMesh(box, placements.back());
        }
    grid.add("field", field);
    const glm::mat4 projection = glm::perspective(glm::radians(40.0f), 1.5f, 0.5f, 30.0f);

    const glm::vec3 eyes[] = {{0.0f, 1.5f, 0.0f}, {-35.0f, 3.0f, -35.0f}, {10.0f, 20.0f, 5.0f}, {0.0f, 1.5f, 60.0f}};
    const glm::vec3 targets[] = {{10.0f, 1.0f, -3.0f}, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 4.0f}, {0.0f, 1.5f, 100.0f}};
    for (int pass = 0; pass < 2; ++pass) {
        list.update(grid);
        for (std::size_t view = 0; view < std::size(eyes); ++view) {
            SCOPED_TRACE(view);
            const glm::mat4 toClip = projection * glm::lookAt(eyes[view], targets[view], {0.0f, 1.0f, 0.0f});
            const glm::mat4 model = field->getTransform()->computeModelMatrix();
            std::set<std::uint32_t> expected;
            for (std::uint32_t i = 0; i < placements.size(); ++i)
                if (!ViewVolume::outside(box->getBounds(), toClip * model * placements[i]))
                    expected.insert(i);
            DrawView drawn;
            list.cull(drawn, toClip, eyes[view]);
            EXPECT_EQ(drawnSlots(drawn), expected);
            EXPECT_EQ(drawn.order.size(), expected.size());
            // The last view looks away from the field altogether.
            EXPECT_EQ(expected.empty(), view == 3);
        }
        // The field moves: the tree follows its boxes.
        field->getTransform()->setPosition({3.0f, 0.0f, -7.0f});
    }
}

} // namespace
