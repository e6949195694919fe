/*
 * Runs transforms, cameras, materials and whole scene objects against a live GL context and checks
 * what they sent by reading the uniforms back from a test program. The fixture builds that program
 * once, registers it in the shader library and makes it active before each test, so the values
 * land where the read-back helpers look. Most expected values are worked out by hand and held in
 * tables, while keys and cursor come from the fixture's fake input. Uniforms persist in the
 * program between cases and tests, so a test that checks a sampler was left alone first writes a
 * known value to it.
 */
#include "paths/Path.h"
#include "paths/PathFollower.h"
#include "renderer/Camera.h"
#include "renderer/MaterialTexture.h"
#include "renderer/MeshBuffer.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"

#include "FakeInput.h"
#include "GlTest.h"
#include "ScratchDir.h"
#include "GlmAssertions.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/epsilon.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

// A program that declares every uniform the scene classes send, and reads them all so
// that none is optimised away.
const char* vertexSource = R"(#version 430 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_TexCoord;
uniform mat4 u_ModelMatrix;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewMatrix;
uniform mat4 u_ProjectionMatrix;
out vec3 v_Normal;
out vec2 v_TexCoord;
void main()
{
    v_Normal = u_NormalMatrix * a_Normal;
    v_TexCoord = a_TexCoord;
    gl_Position = u_ProjectionMatrix * u_ViewMatrix * u_ModelMatrix * vec4(a_Position, 1.0);
}
)";

// The picture this produces means nothing; each member only has to affect fragColor. A uniform
// that did not would have no location, and the lookups by names such as "material.alpha" would
// fail.
const char* fragmentSource = R"(#version 430 core
struct Material {
    vec3 reflectionConstants;
    vec3 color;
    float alpha;
    float isRefractive;
    float isReflective;
    bool hasTexture;
    sampler2D textureDiffuse_2;
    sampler2D textureDiffuse_3;
    sampler2D textureSpecular_2;
};
uniform Material material;
uniform vec3 u_CameraPos;
in vec3 v_Normal;
in vec2 v_TexCoord;
out vec4 fragColor;
void main()
{
    vec4 sampled = texture(material.textureDiffuse_2, v_TexCoord) +
                   texture(material.textureDiffuse_3, v_TexCoord) +
                   texture(material.textureSpecular_2, v_TexCoord);
    float flags = material.alpha + material.isRefractive + material.isReflective +
                  (material.hasTexture ? 1.0 : 0.0);
    fragColor = vec4(material.color * material.reflectionConstants + v_Normal + u_CameraPos, flags) + sampled;
}
)";

const std::string programName = "SceneUniformsTestShader";

std::shared_ptr<Shader> buildTestProgram()
{
    // The folder object lives until the function returns, so both files exist while the Shader
    // constructor runs.
    ScratchDir sources;
    const auto vertex = sources.write("scene.vert", vertexSource);
    const auto fragment = sources.write("scene.frag", fragmentSource);
    return std::make_shared<Shader>(vertex, fragment);
}

class SceneUniforms : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // The program is static and each test gets a new fixture object, so only the first test
        // compiles it and later ones reuse it with whatever uniform values it holds.
        if (!program) {
            program = buildTestProgram();
            ShaderLibrary::add(programName, program);
        }
        // Repeated for each test, since another one may have left a different program active.
        ShaderLibrary::use(programName);
    }

    // A missing name is reported here, but the test goes on: the getters then query location -1,
    // which GL refuses, and return the zero they started with.
    static GLint location(const std::string& name)
    {
        const GLint found = glGetUniformLocation(program->getProgramId(), name.c_str());
        EXPECT_NE(found, -1) << name;
        return found;
    }

    // GLM and GL both store matrices column by column, so the sixteen floats are copied straight
    // in and value[3] is the translation.
    static glm::mat4 mat4(const std::string& name)
    {
        glm::mat4 value(0.0f);
        glGetUniformfv(program->getProgramId(), location(name), &value[0][0]);
        return value;
    }

    static glm::mat3 mat3(const std::string& name)
    {
        glm::mat3 value(0.0f);
        glGetUniformfv(program->getProgramId(), location(name), &value[0][0]);
        return value;
    }

    static glm::vec3 vec3(const std::string& name)
    {
        glm::vec3 value(0.0f);
        glGetUniformfv(program->getProgramId(), location(name), &value[0]);
        return value;
    }

    static float scalar(const std::string& name)
    {
        float value = 0.0f;
        glGetUniformfv(program->getProgramId(), location(name), &value);
        return value;
    }

    // Serves bools and samplers as well: a bool reads back as 0 or 1, a sampler as the number of
    // its texture unit.
    static GLint integer(const std::string& name)
    {
        GLint value = 0;
        glGetUniformiv(program->getProgramId(), location(name), &value);
        return value;
    }

    static std::shared_ptr<Shader> program;
    // A new object for each test, so keys and cursor do not carry over from the last one.
    FakeInput input;
};

std::shared_ptr<Shader> SceneUniforms::program;

constexpr float tolerance = 1e-5f; // float sines, cosines and an inverse

template <int Columns, int Rows>
::testing::AssertionResult near(const glm::mat<Columns, Rows, float>& actual,
                                const glm::mat<Columns, Rows, float>& expected)
{
    for (int c = 0; c < Columns; ++c) {
        for (int r = 0; r < Rows; ++r) {
            // The tolerance is absolute up to a magnitude of 1 and relative above it: an expected
            // 0.5 allows 1e-5, an expected 11 allows 1.1e-4.
            if (std::abs(actual[c][r] - expected[c][r]) > tolerance * std::max(1.0f, std::abs(expected[c][r])))
                return ::testing::AssertionFailure()
                       << "element [" << c << "][" << r << "] is " << actual[c][r] << ", not " << expected[c][r];
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected)
{
    // The leading :: reaches the global overload that takes a tolerance. Unqualified, the name
    // would be found in this unnamed namespace first, where the overloads take two arguments.
    return ::near(actual, expected, tolerance);
}

// Inputs first, then what must come out. The parent is only ever translated, so it shifts the last
// column of the model matrix and leaves the normal matrix and front alone.
struct TransformCase {
    std::string name;
    glm::vec3 position;
    glm::vec3 rotation;
    glm::vec3 scale;
    glm::vec3 parentPosition;
    glm::mat4 model;
    glm::mat3 normal;
    glm::vec3 front;
};

// Expected matrices by hand, column by column. A yaw of 90 turns x to -z and z to x;
// the normal matrix is R * S^-1, which the rotation alone would not be.
TEST_F(SceneUniforms, TransformSendsModelMatrixAndInverseTransposeNormalMatrix)
{
    // In the second case x is scaled by 2 and then turned to -z, giving the column (0, 0, -2), and
    // z is scaled by 0.5 and turned to x, giving (0.5, 0, 0). The normal matrix divides by the
    // scale instead: (0, 0, -0.5) and (2, 0, 0).
    const std::vector<TransformCase> cases = {
        {"non-uniform scale",
         {0, 0, 0}, {0, 0, 0}, {2, 4, 1}, {0, 0, 0},
         {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
         {{0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 1}},
         {0, 0, -1}},
        {"translate, yaw and scale",
         {1, 2, 3}, {0, 90, 0}, {2, 1, 0.5f}, {0, 0, 0},
         {{0, 0, -2, 0}, {0, 1, 0, 0}, {0.5f, 0, 0, 0}, {1, 2, 3, 1}},
         {{0, 0, -0.5f}, {0, 1, 0}, {2, 0, 0}},
         {-1, 0, 0}},
        {"under a translated parent",
         {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {10, 0, 0},
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {11, 0, 0, 1}},
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {0, 0, -1}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transform transform(c.position, c.rotation, c.scale);
        // The other cases get a parent too, at the origin, where it must change nothing.
        transform.parent = std::make_shared<Transform>(c.parentPosition, glm::vec3(0.0f), glm::vec3(1.0f));
        transform.applyToShader();
        EXPECT_TRUE(near(mat4("u_ModelMatrix"), c.model));
        EXPECT_TRUE(near(mat3("u_NormalMatrix"), c.normal));
        EXPECT_TRUE(near(transform.front, c.front));
        EXPECT_TRUE(near(transform.up, {0, 1, 0}));
    }
}

// The camera is given the object's own transform, so keys and drags move the object itself and the
// tests can read the result from it.
std::shared_ptr<SceneObject> cameraObject(const glm::vec3& position, const glm::vec3& rotation,
                                          float aspectRatio = 1.0f)
{
    auto object = std::make_shared<SceneObject>(position, rotation, glm::vec3(1.0f));
    object->setCamera(std::make_shared<Camera>(40.0f, aspectRatio, 0.1f, 120.0f, object->getTransform()));
    return object;
}

struct MoveCase {
    std::string name;
    glm::vec3 rotation;
    std::set<int> keys;
    glm::vec3 position;
};

// One update of one second at the default 8 units per second.
TEST_F(SceneUniforms, CameraKeysMoveAlongFrontAndRight)
{
    // At yaw 90 front is (-1, 0, 0), so one second of W ends at x = -8. Directions are summed
    // without normalising: W and D together give (8, 0, -8), about 11.3 units in all.
    const std::vector<MoveCase> cases = {
        {"W", {0, 0, 0}, {GLFW_KEY_W}, {0, 0, -8}},
        {"W at yaw 90", {0, 90, 0}, {GLFW_KEY_W}, {-8, 0, 0}},
        {"S", {0, 0, 0}, {GLFW_KEY_S}, {0, 0, 8}},
        {"A", {0, 0, 0}, {GLFW_KEY_A}, {-8, 0, 0}},
        {"W and S cancel", {0, 0, 0}, {GLFW_KEY_W, GLFW_KEY_S}, {0, 0, 0}},
        {"W and D add up", {0, 0, 0}, {GLFW_KEY_W, GLFW_KEY_D}, {8, 0, -8}},
        {"other keys", {0, 0, 0}, {GLFW_KEY_Q, GLFW_KEY_UP}, {0, 0, 0}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so the moves start from the origin and do not add up across
        // the table.
        const auto object = cameraObject({0, 0, 0}, c.rotation);
        input.keys = c.keys;
        object->update(1.0f);
        EXPECT_TRUE(near(object->getTransform()->position, c.position));
    }
}

// The mouse as one update sees it. y grows downwards, so a smaller y means the cursor went up.
struct Cursor {
    float x;
    float y;
    bool leftButton;
};

// Each cursor entry is fed to one update, all with the same dt. The expected rotation is pitch,
// yaw and roll in degrees after the last of them.
struct LookCase {
    std::string name;
    std::vector<Cursor> updates;
    float dt;
    glm::vec3 rotation;
};

// Sensitivity 10: a sixth of a degree per pixel, whatever the frame time. A drag turns
// from the second update that sees the button held.
TEST_F(SceneUniforms, CameraTurnsWithTheMouseOnlyWhileTheButtonIsHeld)
{
    // Six pixels make one degree. Moving right lowers the yaw, which wraps: 6 pixels take 0 to
    // 359, and 60 pixels take it to 350. A drag of 1000 pixels would pitch by about 167 degrees,
    // so it meets the limit of 89. In the last two cases the 300 pixels covered before the button
    // is seen held would be 50 degrees if they counted.
    const std::vector<LookCase> cases = {
        {"cursor up raises the pitch", {{100, 100, true}, {100, 94, true}}, 1.0f, {1, 0, 0}},
        {"the same at 60 frames a second", {{100, 100, true}, {100, 94, true}}, 1.0f / 60, {1, 0, 0}},
        {"cursor right turns right", {{100, 100, true}, {106, 100, true}}, 0.5f, {0, 359, 0}},
        {"a drag adds up its updates", {{0, 0, true}, {30, 0, true}, {60, -6, true}}, 0.1f, {1, 350, 0}},
        {"pitch stops at 89", {{0, 0, true}, {0, -1000, true}, {0, -2000, true}}, 1.0f, {89, 0, 0}},
        {"pitch stops at -89", {{0, 0, true}, {0, 1000, true}}, 1.0f, {-89, 0, 0}},
        {"no turn without the button", {{0, 0, false}, {300, 200, false}}, 1.0f, {0, 0, 0}},
        {"no jump when the button comes", {{0, 0, false}, {300, 200, true}}, 1.0f, {0, 0, 0}},
        {"nor when it comes back", {{0, 0, true}, {0, 0, false}, {300, 200, true}}, 1.0f, {0, 0, 0}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = cameraObject({0, 0, 0}, {0, 0, 0});
        for (const Cursor& cursor : c.updates) {
            input.x = cursor.x;
            input.y = cursor.y;
            input.leftButton = cursor.leftButton;
            object->update(c.dt);
        }
        // Floats near 360 degrees lie 3e-5 apart.
        EXPECT_TRUE(::near(object->getTransform()->getRotation(), c.rotation, 1e-4f));
    }
}

// The path follower turns the camera by its quaternion alone; a drag then turns on from
// the view the follower left, not from the angles the transform was built with.
TEST_F(SceneUniforms, DragAfterThePathTurnedTheCameraStartsFromTheViewOnScreen)
{
    const auto object = cameraObject({0, 0, 0}, {0, 270, 0});
    // Pitch 10 and yaw 30 replace the yaw of 270 from construction. A drag working from the old
    // angles would end near 269 instead of 29.
    object->getTransform()->setOrientation(glm::quat(glm::radians(glm::vec3(10, 30, 0))));
    // The first update has no button, the second only starts the drag, and the third moves 6
    // pixels right, which takes one degree off the yaw.
    for (const Cursor& cursor : std::vector<Cursor>{{0, 0, false}, {0, 0, true}, {6, 0, true}}) {
        input.x = cursor.x;
        input.y = cursor.y;
        input.leftButton = cursor.leftButton;
        object->update(0.5f);
    }
    EXPECT_TRUE(::near(object->getTransform()->getRotation(), {10, 29, 0}, 1e-3f));
}

// Eye (-1, 2, 3) after the move, looking along -X: the view's rows are S = (0, 0, -1),
// U = (0, 1, 0), -F = (1, 0, 0) and its translation (-S.eye, -U.eye, F.eye).
// Projection for 30 degrees, aspect 2, planes 0.1 and 120, with t = tan(15 degrees).
TEST_F(SceneUniforms, CameraSendsAndSharesViewProjectionAndPosition)
{
    const auto object = cameraObject({1, 2, 3}, {0, 90, 0}, 2.0f);
    // Changed after construction, so the projection below matches only if the camera reads its
    // field of view at the update.
    object->getCamera()->fov = 30.0f;
    input.keys = {GLFW_KEY_W};
    // A quarter of a second at 8 units per second is 2 units along -X, from x = 1 to x = -1.
    object->update(0.25f);

    // Written in columns, so the rows named above run downwards through the braces. The
    // translation is -S.eye = 3, -U.eye = -2 and F.eye = -1 * -1 = 1.
    const glm::mat4 view{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {3, -2, 1, 1}};
    const float t = 0.26794919f;
    glm::mat4 projection(0.0f);
    // With near n and far f, the depth terms are -(f + n) / (f - n) = -120.1 / 119.9 and -2fn / (f
    // - n) = -24 / 119.9. The aspect ratio divides only the horizontal term.
    projection[0][0] = 1.0f / (2.0f * t);
    projection[1][1] = 1.0f / t;
    projection[2][2] = -120.1f / 119.9f;
    projection[2][3] = -1.0f;
    projection[3][2] = -24.0f / 119.9f;

    EXPECT_TRUE(near(mat4("u_ViewMatrix"), view));
    EXPECT_TRUE(near(mat4("u_ProjectionMatrix"), projection));
    EXPECT_TRUE(near(vec3("u_CameraPos"), {-1, 2, 3}));
    // Compared exactly, since the shared copy must be the same matrix that went to the shader, not
    // one computed again.
    EXPECT_EQ(RenderHub::sharedUniformData->view, mat4("u_ViewMatrix"));
    EXPECT_EQ(RenderHub::sharedUniformData->projection, mat4("u_ProjectionMatrix"));
    // The transform went out before the camera moved it: the move shows next pass.
    EXPECT_TRUE(near(glm::vec3(mat4("u_ModelMatrix")[3]), {1, 2, 3}));
}

TEST_F(SceneUniforms, AutomaticCameraCentresTheOriginWhateverItsOrientation)
{
    for (const glm::vec3& rotation : {glm::vec3(0, 0, 0), glm::vec3(30, 200, 0), glm::vec3(-60, 90, 0)}) {
        const auto object = cameraObject({3, 4, 5}, rotation);
        object->getCamera()->automatic = true;
        // With no time passing, only the automatic mode can bring the origin into the centre.
        object->update(0.0f);
        const glm::vec4 clip = mat4("u_ProjectionMatrix") * mat4("u_ViewMatrix") * glm::vec4(0, 0, 0, 1);
        // A point straight behind the camera would also give x and y of zero, so a positive w is
        // needed to show that the origin lies in front.
        EXPECT_GT(clip.w, 0.0f);
        EXPECT_NEAR(clip.x / clip.w, 0.0f, tolerance);
        EXPECT_NEAR(clip.y / clip.w, 0.0f, tolerance);
    }
}

// Leaves the asked unit active, so a later glBindTexture acts on that unit unless another is
// chosen first.
GLint textureOnUnit(unsigned unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    return texture;
}

// The order matters: entry s here is checked against units[s] of each case.
const std::vector<std::string> samplers = {"material.textureDiffuse_2", "material.textureDiffuse_3",
                                           "material.textureSpecular_2"};
// A unit number that no case hands out, so a sampler still holding it was not written.
constexpr int untouched = 9;

struct TextureCase {
    std::string name;
    // In list order, which is also unit order: 0 is diffuse, 1 is specular, and 2 stands for a
    // type that gets no sampler name.
    std::vector<int> types;
    // Units announced under textureDiffuse_2, textureDiffuse_3, textureSpecular_2.
    std::vector<int> units;
};

// The textures' files do not exist: each is a texture object without an image, which
// is all binding needs (each logs its failed load).
TEST_F(SceneUniforms, MaterialAnnouncesTexturesFromTwoAndBindsThemByListPosition)
{
    // Names count from 2 separately for each type, while units follow the list. In the first case
    // the diffuse textures sit on units 0 and 2, so textureDiffuse_2 gets 0 and textureDiffuse_3
    // gets 2, with the specular one between them on 1.
    const std::vector<TextureCase> cases = {
        {"diffuse, specular, diffuse", {0, 1, 0}, {0, 2, 1}},
        {"another type keeps its unit unnamed", {2, 1, 0}, {2, untouched, 1}},
        {"specular only", {1}, {untouched, untouched, 0}},
    };
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, textureDiffuse_3 would still hold the 2 from the first case when the
        // second expects it untouched.
        for (const std::string& sampler : samplers)
            program->setInt(sampler, untouched);
        Material material({0.2f, 0.4f, 0.6f}, 32.0f, {1, 1, 1});
        for (int type : c.types)
            material.addTexture(std::make_shared<MaterialTexture>("no-such-texture.png", type));
        material.applyToShader();

        EXPECT_EQ(integer("material.hasTexture"), 1);
        for (std::size_t s = 0; s < samplers.size(); ++s)
            EXPECT_EQ(integer(samplers[s]), c.units[s]) << samplers[s];
        for (unsigned unit = 0; unit < material.textures.size(); ++unit)
            EXPECT_EQ(textureOnUnit(unit), static_cast<GLint>(material.textures[unit]->getId())) << unit;
    }
}

TEST_F(SceneUniforms, MaterialWithoutTexturesSendsItsParametersAndHasTextureFalse)
{
    // Starts from the opposite of what is expected, so the zero read below must have been sent by
    // the material.
    program->setBool("material.hasTexture", true);
    program->setInt("material.textureDiffuse_2", untouched);
    // Unit 0 may still hold a texture from an earlier test, which would spoil the last check.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    Material material({0.15f, 0.4f, 0.3f}, 32.0f, {1.0f, 0.5f, 0.0f});
    material.isRefractive = true;
    material.applyToShader();

    EXPECT_EQ(integer("material.hasTexture"), 0);
    EXPECT_EQ(vec3("material.reflectionConstants"), glm::vec3(0.15f, 0.4f, 0.3f));
    EXPECT_EQ(vec3("material.color"), glm::vec3(1.0f, 0.5f, 0.0f));
    // The material's second constructor argument arrives as alpha. The refractive and reflective
    // flags travel as floats, hence the comparisons with 1.0 and 0.0.
    EXPECT_EQ(scalar("material.alpha"), 32.0f);
    EXPECT_EQ(scalar("material.isRefractive"), 1.0f);
    EXPECT_EQ(scalar("material.isReflective"), 0.0f);
    EXPECT_EQ(integer("material.textureDiffuse_2"), untouched);
    EXPECT_EQ(textureOnUnit(0), 0);
}

GLint vertexArrayBound()
{
    GLint vertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    return vertexArray;
}

// The object's transform goes out first, its meshes draw with their materials, and its
// follower moves it afterwards: the move shows in the next pass.
TEST_F(SceneUniforms, SceneObjectSendsItsTransformDrawsItsMeshesThenAdvancesItsFollower)
{
    auto object = std::make_shared<SceneObject>(glm::vec3(7, 0, 0), glm::vec3(0.0f), glm::vec3(1.0f));
    // An index with no mesh behind it yields null.
    EXPECT_EQ(object->getMesh(0), nullptr);
    auto box = std::make_shared<Mesh>(createBox(1, 1, 1));
    box->setMaterial(std::make_shared<Material>(glm::vec3(0.1f), 32.0f, glm::vec3(0.25f, 0.5f, 0.75f)));
    object->addMesh(box);
    auto follower = std::make_shared<PathFollower>(object->getTransform());
    follower->path = std::make_shared<Path>(std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}},
                                            std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 0}});
    // The follower is started before the update, and by 2.5 seconds it must be halfway along its
    // ten units, at x = 5.
    follower->play();
    object->setPathFollower(follower);

    GLuint query = 0;
    glGenQueries(1, &query);
    // Counts the primitives drawn by this one update. A box has six faces of two triangles, so 12
    // triangles from 36 vertices or indices.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    object->update(2.5f);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint triangles = 0;
    // Asking for the result waits until the GPU has finished the query, so the count is complete.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
    glDeleteQueries(1, &query);

    EXPECT_EQ(box->getBuffer()->getCount(), 36);
    EXPECT_EQ(triangles, 12u);
    // Drawing must leave no vertex array bound, or later buffer calls could alter the mesh's.
    EXPECT_EQ(vertexArrayBound(), 0);
    EXPECT_EQ(vec3("material.color"), glm::vec3(0.25f, 0.5f, 0.75f));
    EXPECT_TRUE(near(glm::vec3(mat4("u_ModelMatrix")[3]), {7, 0, 0}));
    EXPECT_TRUE(near(object->getTransform()->position, {5, 0, 0}));

    // A pass of zero seconds moves nothing further and sends the position the follower reached in
    // the pass before.
    object->update(0.0f);
    EXPECT_TRUE(near(glm::vec3(mat4("u_ModelMatrix")[3]), {5, 0, 0}));
}

} // namespace
