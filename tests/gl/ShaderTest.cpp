/*
 * Runs the shader classes against a live GL context and compares what they report with what GL
 * itself answers. Programs come from the library by name, from a pair of files or from source
 * text, and small helpers then read back link status, attached source, uniform values or active
 * resources through plain GL queries. Stage files also go through an external compiler in one
 * command, and the library's programs are held against a table of expected interfaces. The
 * particle tests upload records, dispatch one compute step and read the output back. The current
 * program is shared GL state, so a program is bound before its setters are called.
 */
#include "renderer/Shader.h"
#include "renderer/ShaderLibrary.h"
#include "renderer/ShaderSource.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "ShaderSources.h"
#include "ScratchDir.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

using ShaderTest = GlTest;

const char* const validFragment = R"(#version 430 core
out vec4 FragColor;
void main() { FragColor = vec4(1.0); }
)";

// The value starts at 0, which is GL_FALSE, so a query that GL rejects reads as a failed status
// and not as garbage.
GLint programStatus(const Shader& shader, GLenum status)
{
    GLint value = 0;
    glGetProgramiv(shader.getProgramId(), status, &value);
    return value;
}

// Asks GL and not the library, so a test can tell the program GL really uses from the one the
// library believes is active.
GLuint currentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
}

// `compare` clamps the length to the end of the text, so a text shorter than the prefix gives
// false instead of throwing.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(ShaderTest, AStageThatFailsToCompileIsLoggedWithItsFileAndTheProgramIsStillRegistered)
{
    ScratchDir folder;
    // Listening has to start before the load, because the message is logged while the program is
    // being built.
    LogCapture errors(spdlog::level::err);
    // The missing semicolon after `oops` breaks the second line, and the two lines of this text
    // are what the numbered listing below must repeat as (1) and (2).
    const std::string brokenPath = folder.write("broken.frag", "#version 430 core\nvoid main() { oops }\n");
    auto broken = ShaderLibrary::load("BrokenShader", folder.write("fine.vert", screenQuadVertexSource), brokenPath);

    // This is an assertion because the next checks index the first message. Exactly one message
    // also means that the failed link adds no error line of its own.
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_TRUE(startsWith(errors.messages()[0], "Failed to compile fragment shader " + brokenPath + ":\n"))
        << errors.messages()[0];
    EXPECT_NE(errors.messages()[0].find("error"), std::string::npos) << errors.messages()[0];
    // Then the source, numbered as the driver's messages number it.
    EXPECT_NE(errors.messages()[0].find("The source it was given:\n" + brokenPath + "(1): #version 430 core\n" +
                                        brokenPath + "(2): void main() { oops }\n"),
              std::string::npos)
        << errors.messages()[0];
    // The library must hand back the very object that `load` returned, so a failed program stays
    // reachable under its name.
    EXPECT_EQ(ShaderLibrary::get("BrokenShader"), broken);
    EXPECT_EQ(programStatus(*broken, GL_LINK_STATUS), GL_FALSE);
    // The driver also reports the compile error through the debug output.
    takeGlErrors();

    // GL refuses a program whose link failed and keeps the current one.
    ShaderLibrary::use("DefaultShader");
    // The default program goes first so that there is a known current program to keep. The earlier
    // errors were drained above, so the one counted next can only come from this call.
    ShaderLibrary::use("BrokenShader");
    EXPECT_EQ(takeGlErrors().size(), 1u);
    EXPECT_EQ(currentProgram(), ShaderLibrary::get("DefaultShader")->getProgramId());
}

// Returns the source GL holds for the attached stage of the given type. A missing stage gives a
// text of its own, so it can't be mistaken for a stage that is attached with an empty source.
std::string attachedSource(const Shader& shader, GLenum stageType)
{
    // GL writes at most the three names asked for and puts the real number in `count`; the
    // programs examined here have two stages.
    GLuint stages[3] = {};
    GLsizei count = 0;
    glGetAttachedShaders(shader.getProgramId(), 3, &count, stages);
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0;
        GLint length = 0;
        glGetShaderiv(stages[i], GL_SHADER_TYPE, &type);
        glGetShaderiv(stages[i], GL_SHADER_SOURCE_LENGTH, &length);
        if (static_cast<GLenum>(type) != stageType)
            continue;
        // GL's source length includes the terminating null while `written` does not. For "abc" the
        // length is 4 and `written` is 3, so the resize below drops the null, which would
        // otherwise make the comparison fail.
        std::string source(static_cast<std::size_t>(length), '\0');
        GLsizei written = 0;
        glGetShaderSource(stages[i], length, &written, source.data());
        source.resize(static_cast<std::size_t>(written));
        return source;
    }
    return "(not attached)";
}

TEST_F(ShaderTest, StageFilesAreReadLineByLineAndAMissingOneIsLoggedWithItsPath)
{
    // There is no newline at the end, so each case decides for itself how the file ends.
    const std::string body = "#version 430 core\nout vec4 FragColor;\nvoid main() { FragColor = vec4(1.0); }";
    struct Case {
        const char* name;
        bool exists;
        std::string content;
        // What GL should hold after reading: each line read is followed by a newline. The
        // three-line body alone gains one, while a body that already ends in a newline yields a
        // fourth, empty line and so ends in two.
        std::string source;
    } cases[] = {
        {"ending with a newline: one more, empty line", true, body + "\n", body + "\n\n"},
        {"without a final newline", true, body, body + "\n"},
        {"missing: nothing read, the stage still attached", false, "", ""},
    };
    ScratchDir folder;
    const std::string vertexPath = folder.write("quad.vert", screenQuadVertexSource);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing case only forms a path and writes nothing there. The other two cases
        // overwrite the same file in turn.
        const std::string path = c.exists ? folder.write("stage.frag", c.content) : folder.path("none.frag");
        // A new capture for each case keeps the message of one case from satisfying the check of
        // another.
        LogCapture errors(spdlog::level::err);
        const Shader shader(vertexPath, path);

        EXPECT_EQ(attachedSource(shader, GL_FRAGMENT_SHADER), c.source);
        EXPECT_EQ(errors.contains("Failed to open shader file: " + path), !c.exists);
        // An empty stage fails to compile, which the driver also reports as a GL error.
        EXPECT_EQ(takeGlErrors().empty(), c.exists);
    }
}

// Every uniform contributes to the output colour. A linker may remove a uniform that has no
// effect, and its location would then be -1, leaving the setters nothing to write.
const char* const settersFragment = R"(#version 430 core
uniform bool u_Bool;
uniform int u_Int;
uniform float u_Float;
uniform vec3 u_Vec3;
uniform mat3 u_Mat3;
uniform mat4 u_Mat4;
out vec4 FragColor;
void main()
{
    FragColor = u_Mat4 * vec4(u_Mat3 * u_Vec3, u_Float) + float(u_Int) + (u_Bool ? 1.0 : 0.0);
}
)";

// Every value of the setters' program, ints and floats alike, in one list.
std::vector<float> uniformValues(GLuint program)
{
    // The order is fixed and the test relies on it: index 0 is the bool, 1 the int, 2 the float, 3
    // to 5 the vector, 6 to 14 the 3 x 3 matrix and 15 to 30 the 4 x 4 one, 31 values in all.
    std::vector<float> values;
    // GL returns a bool uniform as 0 or 1 through the integer query. The conversion to float is
    // exact for the small values used here.
    for (const char* name : {"u_Bool", "u_Int"}) {
        GLint value = 0;
        glGetUniformiv(program, glGetUniformLocation(program, name), &value);
        values.push_back(static_cast<float>(value));
    }
    // The number is the count of floats GL writes for that type. The query takes no buffer size,
    // so a count that is too small would let GL write past the end of the vector.
    const std::pair<const char*, int> floatUniforms[] = {{"u_Float", 1}, {"u_Vec3", 3}, {"u_Mat3", 9}, {"u_Mat4", 16}};
    for (const auto& [name, count] : floatUniforms) {
        std::vector<float> floats(static_cast<std::size_t>(count));
        glGetUniformfv(program, glGetUniformLocation(program, name), floats.data());
        values.insert(values.end(), floats.begin(), floats.end());
    }
    return values;
}

TEST_F(ShaderTest, SettersWriteTheNamedUniformOfTheBoundProgram)
{
    const auto shader = buildShader(screenQuadVertexSource, settersFragment);
    const GLuint program = shader->getProgramId();
    // Needed before the setters below, which write to the program that is bound.
    shader->bind();

    // True comes first because a freshly linked program already holds 0. Setting only false would
    // pass even if nothing were written.
    shader->setBool("u_Bool", true);
    EXPECT_EQ(uniformValues(program)[0], 1.0f);
    shader->setBool("u_Bool", false);
    EXPECT_EQ(uniformValues(program)[0], 0.0f);
    shader->setInt("u_Int", -7);
    shader->setFloat("u_Float", 2.5f);
    shader->setVec3("u_Vec3", {1.0f, 2.0f, 3.0f});
    // Nine different values make a transposed upload visible: it would read back as 1, 4, 7 and
    // not as 1, 2, 3.
    const glm::mat3 mat3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    shader->setMat3("u_Mat3", mat3);
    // Column-major and untransposed: the translation arrives in the fourth column.
    const glm::mat4 mat4 = glm::translate(glm::mat4(1.0f), {10.0f, 20.0f, 30.0f});
    shader->setMat4("u_Mat4", mat4);

    // Listed in the order of `uniformValues`. The bool is 0 because its last write was false, and
    // both matrices are appended in glm's own memory order, column by column.
    std::vector<float> expected = {0.0f, -7.0f, 2.5f, 1.0f, 2.0f, 3.0f};
    expected.insert(expected.end(), glm::value_ptr(mat3), glm::value_ptr(mat3) + 9);
    expected.insert(expected.end(), glm::value_ptr(mat4), glm::value_ptr(mat4) + 16);
    EXPECT_EQ(uniformValues(program), expected);
    // The 4 x 4 matrix starts at 6 + 9 = 15, and three columns of four precede the translation, so
    // index 27 holds its x. This pins the layout without relying on glm's order on both sides.
    EXPECT_EQ(uniformValues(program)[6 + 9 + 12], 10.0f);

    // No uniform has this name, so each setter must leave the program untouched. Comparing the
    // whole list afterwards shows that no stray write landed in another uniform.
    shader->setBool("u_Missing", true);
    shader->setInt("u_Missing", 3);
    shader->setFloat("u_Missing", 3.0f);
    shader->setVec3("u_Missing", glm::vec3(3.0f));
    shader->setMat3("u_Missing", glm::mat3(3.0f));
    shader->setMat4("u_Missing", glm::mat4(3.0f));
    EXPECT_EQ(uniformValues(program), expected);
}

// The arrays are indexed by a loop whose bound is a uniform. The linker can't know which elements
// are read and so can't shorten the arrays, which keeps their last elements active for the test.
const char* const namedFormsFragment = R"(#version 430 core
struct Light { vec3 color; float angle; };
uniform Light lights[3];
uniform float u_Weights[4];
uniform int u_Count;
layout(std140, binding = 2) uniform Block { vec4 u_InBlock; };
out vec4 FragColor;
void main()
{
    float sum = 0.0;
    for (int i = 0; i < u_Count; ++i)
        sum += lights[i].color.x * lights[i].angle + u_Weights[i];
    FragColor = vec4(sum) + u_InBlock;
}
)";

// The table read at link time answers every form of name as GL itself does: struct
// array fields, an array by its bare name and element by element, names past an
// array's end, names it never had, and a block's member (no location).
TEST_F(ShaderTest, TheLinkTimeTableAnswersEveryNameAsGlDoes)
{
    const auto shader = buildShader(screenQuadVertexSource, namedFormsFragment);
    const GLuint program = shader->getProgramId();
    const UniformTable table(program);
    // The names with index 3 in `lights` and index 4 in `u_Weights` lie one past the end, and
    // `lights.color` lacks its index, so GL answers -1 for them. The bare `u_Weights` has the same
    // location as its element 0.
    for (const char* name : {"lights[0].color", "lights[2].angle", "lights[3].color", "lights.color", "u_Weights",
                             "u_Weights[0]", "u_Weights[3]", "u_Weights[4]", "u_Count", "u_InBlock", "u_Missing",
                             ""})
        EXPECT_EQ(table.find(name), glGetUniformLocation(program, name)) << name;
    // Guards the loop above, which would also pass if both sides answered -1 throughout. The last
    // valid element must have a real location.
    EXPECT_NE(table.find("u_Weights[3]"), -1);

    // The setters write through the same table.
    shader->bind();
    const float weights[2] = {0.25f, 0.5f};
    // Writing two floats from element 2 on fills elements 2 and 3. Reading 0.5 from element 3
    // proves both that the start is respected and that the count reaches past the first value.
    shader->setFloats("u_Weights[2]", weights, 2);
    float read = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "u_Weights[3]"), &read);
    EXPECT_EQ(read, 0.5f);
}

TEST_F(ShaderTest, UseMakesARegisteredProgramActiveAndCurrentAndKeepsItForAnUnknownName)
{
    // Sets a known starting point, which the two refused calls below must leave in place both in
    // the library and in GL.
    ShaderLibrary::use("DefaultShader");
    const auto defaultShader = ShaderLibrary::get("DefaultShader");
    EXPECT_EQ(ShaderLibrary::activeShader(), defaultShader);
    EXPECT_EQ(currentProgram(), defaultShader->getProgramId());

    // `get` of an unknown name registers it with an empty handle.
    EXPECT_EQ(ShaderLibrary::get("EmptyShader"), nullptr);
    LogCapture errors(spdlog::level::err);
    // One name was never seen and the other is registered with an empty handle. Both must be
    // refused with the same wording.
    ShaderLibrary::use("NoSuchShader");
    ShaderLibrary::use("EmptyShader");
    EXPECT_EQ(errors.messages(), (std::vector<std::string>{
                                     "Cannot use shader program NoSuchShader: it is not registered",
                                     "Cannot use shader program EmptyShader: it is not registered"}));
    EXPECT_EQ(ShaderLibrary::activeShader(), defaultShader);
    EXPECT_EQ(currentProgram(), defaultShader->getProgramId());

    ShaderLibrary::add("AliasShader", ShaderLibrary::get("FlatColorShader"));
    // Adding under a name already in use replaces the earlier program, so the alias must now give
    // the skybox program.
    ShaderLibrary::add("AliasShader", ShaderLibrary::get("SkyboxShader"));
    EXPECT_EQ(ShaderLibrary::get("AliasShader"), ShaderLibrary::get("SkyboxShader"));
}

TEST_F(ShaderTest, InitBuildsTheNineProgramsWithoutAnErrorLine)
{
    // Captures at warning level, where the other tests here use error level, so a mere warning
    // during the build fails the test too.
    LogCapture problems(spdlog::level::warn);
    ShaderLibrary::init();
    EXPECT_EQ(problems.messages(), std::vector<std::string>{});
}

// A file that can't be opened gives an empty string, because its stream is at the end from the
// start.
std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// glslangValidator's own limits, except for the atomic counter bindings: it assumes
// GL's minimum of one, the particle step uses binding 2 and this context offers more.
std::string writeValidatorLimits(const ScratchDir& folder)
{
    const std::string path = folder.path("limits.conf");
    // The shell writes the limits into the file. A validator that isn't installed shows up here as
    // a non-zero result.
    EXPECT_EQ(std::system(("glslangValidator -c > " + path).c_str()), 0);
    GLint bindings = 0;
    glGetIntegerv(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, &bindings);
    std::string limits = readFile(path);
    const std::string key = "MaxAtomicCounterBindings ";
    const std::size_t at = limits.find(key);
    EXPECT_NE(at, std::string::npos);
    // Replaces just the number between the key and the end of its line. With the key at 100, which
    // is 25 characters long, and the line ending at 126, the single character at 125 is replaced
    // by the context's own value.
    limits.replace(at + key.size(), limits.find('\n', at) - at - key.size(), std::to_string(bindings));
    return folder.write("limits.conf", limits);
}

TEST_F(ShaderTest, EveryStageFilePassesAnIndependentCompiler)
{
    ScratchDir folder;
    // The command grows through the whole test and is run once at the end, so the scratch folder
    // must outlive everything written into it. Asset paths are relative, so the test has to run
    // from the folder that holds `assets`.
    std::string command = "glslangValidator " + writeValidatorLimits(folder);
    for (const char* file : {"PostProcess.vert", "PostProcess.frag", "GaussianBlur.vert", "GaussianBlur.frag",
                             "ShadowMapping.vert", "ShadowMapping.frag", "Particles.vert", "Particles.geom",
                             "Particles.frag", "Particles.comp"})
        command += std::string(" assets/shaders/") + file;
    // Files that include pieces, resolved as the engine reads them; the lit program also
    // as a physically based variant with every map, cut out by alpha.
    const std::string pbrDefines = "#version 430 core\n#define VARIANT\n#define POINT_LIGHT_COUNT 1\n"
                                   "#define SPOT_LIGHT_COUNT 1\n#define MATERIAL_METALLIC_ROUGHNESS\n"
                                   "#define MATERIAL_HAS_BASE_COLOR_MAP\n#define MATERIAL_HAS_METALLIC_ROUGHNESS_MAP\n"
                                   "#define MATERIAL_HAS_NORMAL_MAP\n#define MATERIAL_HAS_OCCLUSION_MAP\n"
                                   "#define MATERIAL_HAS_EMISSIVE_MAP\n#define ALPHA_MASK\n#define USE_IBL\n";
    // And with every extension, each with its maps, on two transformed UV sets.
    std::string lobeDefines;
    // Each name becomes one line, such as `#define MATERIAL_HAS_IOR`, to be placed after the
    // physically based defines.
    for (const char* feature :
         {"IOR", "SPECULAR", "SPECULAR_MAP", "SPECULAR_COLOR_MAP", "CLEARCOAT", "CLEARCOAT_MAP",
          "CLEARCOAT_ROUGHNESS_MAP", "CLEARCOAT_NORMAL_MAP", "SHEEN", "SHEEN_COLOR_MAP", "SHEEN_ROUGHNESS_MAP",
          "TRANSMISSION", "TRANSMISSION_MAP", "VOLUME", "THICKNESS_MAP", "UV_TRANSFORM", "TEXCOORD_1"})
        lobeDefines += std::string("#define MATERIAL_HAS_") + feature + "\n";
    for (const char* file : {"Default.vert", "Default.frag", "PhysicallyBased.frag", "EnvironmentBase.comp",
                             "EnvironmentIrradiance.comp", "EnvironmentDownsample.comp",
                             "EnvironmentPrefilter.comp", "SplitSum.comp"}) {
        // The text is written to a file of its own because the validator must see the includes
        // already resolved.
        const std::string text = ShaderSource(std::string("assets/shaders/") + file).text();
        command += " " + folder.write(file, text);
        const std::string version = "#version 430 core\n";
        const std::string name(file);
        // `rfind` with position 0 tests for a prefix. Only these files get the variants below; the
        // compute files are checked once, as they are.
        const bool lit = name.rfind("Default.", 0) == 0 || name.rfind("PhysicallyBased.", 0) == 0;
        if (!lit || text.rfind(version, 0) != 0)
            continue;
        // A `#version` line has to come before the defines, so the source's own one is cut off and
        // the one that opens `pbrDefines` takes its place. That is why a text that starts
        // otherwise was skipped above. The separate folder keeps the file name, and with it the
        // extension, without overwriting the plain copy.
        command += " " + folder.write(std::string("pbr/") + file, pbrDefines + text.substr(version.size()));
        command += " " + folder.write(std::string("lobes/") + file,
                                      pbrDefines + lobeDefines + text.substr(version.size()));
    }
    // Combined files are split as the engine splits them; the extension names the stage.
    for (const char* file : {"Skybox", "FlatColor", "ShadowMappingQuad"}) {
        const auto stages = Shader::parseShaderFile(std::string("assets/shaders/") + file + ".glsl");
        EXPECT_EQ(stages.size(), 2u) << file;
        for (const auto& [stageType, source] : stages) {
            const char* extension = stageType == GL_VERTEX_SHADER ? ".vert" : ".frag";
            command += " " + folder.write(file + std::string(extension), source);
        }
    }

    // The blur and the composite as a driver without fine derivatives sees them: their
    // plain forms.
    for (const char* file : {"GaussianBlur", "PostProcess"}) {
        std::string source = readFile(std::string("assets/shaders/") + file + ".frag");
        const std::string test = "#ifdef GL_ARB_derivative_control";
        // The search resumes where the last replacement was made. The new text doesn't contain the
        // old one, so each round leaves one match fewer and the loop ends.
        for (std::size_t at = source.find(test); at != std::string::npos; at = source.find(test, at))
            source.replace(at, test.size(), "#ifdef NO_SUCH_EXTENSION");
        // The prefix keeps the extension that names the stage and tells these files apart in the
        // validator's report.
        command += " " + folder.write(std::string("Plain") + file + ".frag", source);
    }

    const std::string output = folder.path("validator.txt");
    // The order of the redirections sends both output streams to the file. Its content is read
    // only when the check fails, and then becomes the failure message.
    EXPECT_EQ(std::system((command + " > " + output + " 2>&1").c_str()), 0) << readFile(output);
}

// What the engine relies on in a program: uniform names with their GL types, vertex
// input locations with their types, and fragment output locations.
struct Contract {
    const char* program;
    // A lower bound: each of these must be active with this type, but the program may have others.
    std::map<std::string, GLenum> uniforms;
    // Keyed by location and compared as a whole, so an input too many fails just like a missing
    // one.
    std::map<GLint, GLenum> inputs;
    // Also compared as a whole. It is empty for a program that writes no colour, such as the
    // shadow pass, and for a compute program.
    std::set<GLint> outputs;
};

// Must stay above `contracts`: globals of one source file are initialised from top to bottom, and
// building that table calls `defaultShaderUniforms`, which copies this map.
const std::map<std::string, GLenum> materialUniforms = {
    {"material.reflectionConstants", GL_FLOAT_VEC3}, {"material.color", GL_FLOAT_VEC3},
    {"material.emission", GL_FLOAT_VEC3},
    {"material.alpha", GL_FLOAT},                    {"material.isRefractive", GL_FLOAT},
    {"material.isReflective", GL_FLOAT},             {"material.hasTexture", GL_BOOL},
    {"material.textureDiffuse_2", GL_SAMPLER_2D},    {"material.textureSpecular_2", GL_SAMPLER_2D},
};

std::map<std::string, GLenum> defaultShaderUniforms()
{
    std::map<std::string, GLenum> uniforms = {
        {"u_ModelMatrix", GL_FLOAT_MAT4},
        {"u_NormalMatrix", GL_FLOAT_MAT3},
        {"u_ViewMatrix", GL_FLOAT_MAT4},
        {"u_ProjectionMatrix", GL_FLOAT_MAT4},
        {"u_CameraPos", GL_FLOAT_VEC3},
        {"u_LightViewProjectionMatrix", GL_FLOAT_MAT4},
        {"u_DepthMap", GL_SAMPLER_2D},
        {"u_Skybox", GL_SAMPLER_CUBE},
        {"controls.bloomThreshold", GL_FLOAT_VEC3},
        {"dirL.color", GL_FLOAT_VEC3},
        {"dirL.direction", GL_FLOAT_VEC3},
        {"dirL.position", GL_FLOAT_VEC3},
        {"NR_POINT_LIGHTS", GL_INT},
        {"NR_SPOT_LIGHTS", GL_INT},
    };
    uniforms.insert(materialUniforms.begin(), materialUniforms.end());
    // Builds names such as `pointL[0].color`. Only the first two lights of each kind are required,
    // which says nothing about the full size of the arrays.
    for (const char* light : {"pointL[0]", "pointL[1]", "spotL[0]", "spotL[1]"})
        for (const char* field : {".color", ".position", ".attenuation"})
            uniforms[std::string(light) + field] = GL_FLOAT_VEC3;
    for (const char* spot : {"spotL[0]", "spotL[1]"}) {
        uniforms[std::string(spot) + ".direction"] = GL_FLOAT_VEC3;
        uniforms[std::string(spot) + ".innerAngle"] = GL_FLOAT;
        uniforms[std::string(spot) + ".outerAngle"] = GL_FLOAT;
    }
    return uniforms;
}

const std::map<GLint, GLenum> meshInputs = {{0, GL_FLOAT_VEC3}, {1, GL_FLOAT_VEC3}, {2, GL_FLOAT_VEC2}};
// The lit program also reads the vertex colour (and, with a normal map, the tangent).
const std::map<GLint, GLenum> litInputs = {
    {0, GL_FLOAT_VEC3}, {1, GL_FLOAT_VEC3}, {2, GL_FLOAT_VEC2}, {3, GL_FLOAT_VEC4}};
const std::map<GLint, GLenum> quadInputs = {{0, GL_FLOAT_VEC2}, {1, GL_FLOAT_VEC2}};

// Each entry gives the library's name for the program, then its uniforms, vertex inputs and
// fragment outputs, in the order of the struct's fields.
const Contract contracts[] = {
    {"SkyboxShader",
     {{"u_ViewProjectionMatrix", GL_FLOAT_MAT4}, {"u_Skybox", GL_SAMPLER_CUBE}},
     {{0, GL_FLOAT_VEC3}},
     {0, 1}},
    {"DefaultShader", defaultShaderUniforms(), litInputs, {0, 1}},
    {"FlatColorShader",
     {{"u_ModelMatrix", GL_FLOAT_MAT4}, {"u_ViewMatrix", GL_FLOAT_MAT4},
      {"u_ProjectionMatrix", GL_FLOAT_MAT4}, {"u_Color", GL_FLOAT_VEC3}},
     {{0, GL_FLOAT_VEC3}},
     {0}},
    {"PostProcessShader",
     {{"u_ScreenTexture", GL_SAMPLER_2D}, {"u_BloomTexture", GL_SAMPLER_2D}, {"u_Inversion", GL_BOOL},
      {"u_HDR", GL_BOOL}, {"u_Bloom", GL_BOOL}, {"u_GaussianBlur", GL_BOOL}, {"u_Exposure", GL_FLOAT}},
     quadInputs,
     {0}},
    // The blur draws the bloom's tile list: its corners come from the vertex id alone.
    {"GaussianBlurShader",
     {{"u_BlurredImg", GL_SAMPLER_2D}, {"u_Horizontal", GL_BOOL}},
     {},
     {0}},
    {"ShadowMappingShader",
     {{"u_LightViewProjectionMatrix", GL_FLOAT_MAT4}, {"u_ModelMatrix", GL_FLOAT_MAT4}},
     {{0, GL_FLOAT_VEC3}},
     {}},
    {"ShadowMappingQuadShader",
     {{"u_DepthMap", GL_SAMPLER_2D}, {"u_NearPlane", GL_FLOAT}, {"u_FarPlane", GL_FLOAT}},
     quadInputs,
     {0}},
    {"ParticleShader",
     {{"u_ModelMatrix", GL_FLOAT_MAT4}, {"u_ViewMatrix", GL_FLOAT_MAT4},
      {"u_ProjectionMatrix", GL_FLOAT_MAT4}, {"material.color", GL_FLOAT_VEC3},
      {"material.hasTexture", GL_BOOL}, {"material.textureDiffuse_2", GL_SAMPLER_2D}},
     {{0, GL_FLOAT_VEC4}},
     {0, 1}},
    {"ParticleComputeShader",
     {{"DeltaT", GL_FLOAT}, {"LastCount", GL_INT}, {"SpawnCount", GL_INT}, {"MaximumCount", GL_INT},
      {"GRAVITY", GL_FLOAT_VEC3}, {"WIND", GL_FLOAT_VEC3}, {"RandomRange", GL_FLOAT_VEC3}},
     {},
     {}},
};

// name -> (type, location) of the program's active resources of one interface;
// built-in variables (gl_...) are left out.
std::map<std::string, std::pair<GLenum, GLint>> resources(GLuint program, GLenum interface)
{
    GLint count = 0;
    glGetProgramInterfaceiv(program, interface, GL_ACTIVE_RESOURCES, &count);
    std::map<std::string, std::pair<GLenum, GLint>> found;
    for (GLint i = 0; i < count; ++i) {
        // GL cuts a longer name to fit and still terminates it, so a name can't run past the
        // buffer.
        char name[256] = {};
        glGetProgramResourceName(program, interface, static_cast<GLuint>(i), sizeof(name), nullptr, name);
        // GL returns the values in the order of this list, so `values[0]` is the type and
        // `values[1]` the location. The location is -1 for a resource that has none, such as a
        // member of a uniform block.
        const GLenum properties[] = {GL_TYPE, GL_LOCATION};
        GLint values[2] = {};
        glGetProgramResourceiv(program, interface, static_cast<GLuint>(i), 2, properties, 2, nullptr, values);
        if (!startsWith(name, "gl_"))
            found[name] = {static_cast<GLenum>(values[0]), values[1]};
    }
    return found;
}

TEST_F(ShaderTest, EveryProgramLinksAndMeetsItsContract)
{
    for (const Contract& contract : contracts) {
        SCOPED_TRACE(contract.program);
        const auto shader = ShaderLibrary::get(contract.program);
        // An assertion, because the handle is used right below; the library answers an unknown
        // name with an empty one.
        ASSERT_NE(shader, nullptr);
        const GLuint program = shader->getProgramId();
        EXPECT_EQ(programStatus(*shader, GL_LINK_STATUS), GL_TRUE);
        // Validation fails, for instance, when two sampler types share a unit by default.
        glValidateProgram(program);
        // Unlike the link status, this result depends on the state at the moment of the call,
        // including the texture units the samplers currently point to.
        EXPECT_EQ(programStatus(*shader, GL_VALIDATE_STATUS), GL_TRUE);

        const auto uniforms = resources(program, GL_UNIFORM);
        for (const auto& [name, type] : contract.uniforms) {
            const auto found = uniforms.find(name);
            // Stops the test here because the next line reads through the iterator, which is not
            // allowed at the end of the map.
            ASSERT_NE(found, uniforms.end()) << name;
            EXPECT_EQ(found->second.first, type) << name;
        }
        // Turns the table round to location and type, so the names of vertex inputs may change
        // without breaking the contract.
        std::map<GLint, GLenum> inputs;
        // Built-in inputs such as gl_VertexID are not vertex attributes.
        for (const auto& [name, typeAndLocation] : resources(program, GL_PROGRAM_INPUT))
            if (name.rfind("gl_", 0) != 0)
                inputs[typeAndLocation.second] = typeAndLocation.first;
        EXPECT_EQ(inputs, contract.inputs);
        std::set<GLint> outputs;
        for (const auto& [name, typeAndLocation] : resources(program, GL_PROGRAM_OUTPUT))
            outputs.insert(typeAndLocation.second);
        EXPECT_EQ(outputs, contract.outputs);
    }
}

struct Particle {
    // The tests recognise a record by its w, which a step must carry over unchanged.
    glm::vec4 position;
    glm::vec4 velocity;
};

struct StepResult {
    // Read from the atomic counter; the records from this index on should still hold the marker.
    GLuint count;
    std::vector<Particle> records; // the whole output buffer
};

// One dispatch of the particle step, as the particle system runs it; the output buffer
// starts filled with a marker value.
StepResult runParticleStep(const std::vector<Particle>& current, int spawnCount, int maximumCount,
                           std::size_t outputCapacity)
{
    // In order: the input at storage binding 0, the output at storage binding 1 and the counter at
    // atomic binding 2.
    GLuint buffers[3] = {};
    glGenBuffers(3, buffers);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffers[0]);
    // One record more than the input, so that an empty input still has a buffer; only
    // the input's own records are copied.
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>((current.size() + 1) * sizeof(Particle)),
                 nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(current.size() * sizeof(Particle)),
                    current.data());
    const std::vector<Particle> marked(outputCapacity, Particle{glm::vec4(-123.0f), glm::vec4(-123.0f)});
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, buffers[1]);
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(outputCapacity * sizeof(Particle)),
                 marked.data(), GL_DYNAMIC_DRAW);
    // Buffer contents are undefined without data, and the step counts up from whatever is there,
    // so the counter has to be set to zero before the dispatch.
    const GLuint zero = 0;
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 2, buffers[2]);
    glBufferData(GL_ATOMIC_COUNTER_BUFFER, sizeof(GLuint), &zero, GL_DYNAMIC_DRAW);

    ShaderLibrary::use("ParticleComputeShader");
    const auto shader = ShaderLibrary::activeShader();
    shader->setFloat("DeltaT", 0.05f);
    // The shader needs the count as a uniform, because the input buffer is one record longer than
    // the input.
    shader->setInt("LastCount", static_cast<int>(current.size()));
    shader->setInt("SpawnCount", spawnCount);
    shader->setInt("MaximumCount", maximumCount);
    shader->setVec3("GRAVITY", {0.0f, -1.0f, 0.0f});
    shader->setVec3("WIND", {0.6f, 0.0f, -0.3f});
    shader->setVec3("RandomRange", {20.0f, 0.0f, -10.0f});
    // The number of groups depends on the input alone: 0 or 3 records give one group and 256 give
    // two. Spawning into an empty input therefore has to manage with a single group, however many
    // flakes are asked for.
    glDispatchCompute(static_cast<GLuint>(current.size() / 256 + 1), 1, 1);
    // Without the barrier the reads below might not see what the shader wrote.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);

    StepResult result{0, std::vector<Particle>(outputCapacity)};
    glGetNamedBufferSubData(buffers[2], 0, sizeof(GLuint), &result.count);
    glGetNamedBufferSubData(buffers[1], 0, static_cast<GLsizeiptr>(outputCapacity * sizeof(Particle)),
                            result.records.data());
    glDeleteBuffers(3, buffers);
    return result;
}

// Looks at the first and the last float, so a write to either end of the record is noticed. Exact
// comparison works because the marker is only copied, never computed.
bool isMarked(const Particle& particle)
{
    return particle.position.x == -123.0f && particle.velocity.w == -123.0f;
}

bool isFinite(const Particle& particle)
{
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(particle.position[i]) || !std::isfinite(particle.velocity[i]))
            return false;
    return true;
}

TEST_F(ShaderTest, TheParticleStepMovesSurvivorsAndCountsEveryRecordItWrites)
{
    const std::vector<Particle> current = {
        {{1.0f, 10.0f, -2.0f, 20.0f}, {0.0f, -1.0f, 0.0f, 0.0f}},
        {{0.0f, -5.99f, 0.0f, 0.5f}, {0.0f, -1.0f, 0.0f, 0.0f}}, // reaches the ground: gone
        {{-2.0f, 12.0f, 1.0f, 0.25f}, {0.0f, -1.0f, 0.0f, 0.0f}},
    };
    // Four slots for three inputs leave room behind the two survivors for the marker check, and
    // with nothing to spawn every record counted must be a survivor.
    const StepResult step = runParticleStep(current, 0, 100, 4);

    ASSERT_EQ(step.count, 2u);
    // A set, because the invocations run in no fixed order and the survivors may be written either
    // way round.
    std::set<float> seeds;
    for (std::size_t i = 0; i < 2; ++i) {
        const Particle& survivor = step.records[i];
        ASSERT_TRUE(isFinite(survivor));
        seeds.insert(survivor.position.w);
        // Finds the input a survivor came from by its w. A record with any other w would be
        // compared with the wrong input, but the check of the whole set below catches that.
        const Particle& before = survivor.position.w == 20.0f ? current[0] : current[2];
        EXPECT_LT(survivor.position.y, before.position.y);
        EXPECT_NEAR(survivor.position.x, before.position.x, 0.1f);
    }
    EXPECT_EQ(seeds, (std::set<float>{20.0f, 0.25f}));
    // The first slot after the counted ones is untouched, so nothing was written without being
    // counted.
    EXPECT_TRUE(isMarked(step.records[2]));
}

TEST_F(ShaderTest, TheParticleStepSpawnsTheRequestedFlakesUpToTheCapacity)
{
    struct Case {
        int spawnCount;
        int maximumCount;
        GLuint expectedCount;
    } cases[] = {
        {300, 1000, 300}, // more than one work group's invocations
        {1000, 600, 600}, // the capacity wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawnCount);
        // The output holds 1024 records, more than either case may produce, so there is a slot
        // behind the last flake to check for the marker.
        const StepResult step = runParticleStep({}, c.spawnCount, c.maximumCount, 1024);
        ASSERT_EQ(step.count, c.expectedCount);
        std::set<float> xs;
        for (GLuint i = 0; i < step.count; ++i) {
            const Particle& flake = step.records[i];
            ASSERT_TRUE(isFinite(flake)) << i;
            // Spawning is centred on x = 2 and, in the next line, z = -1, so x may lie between -38
            // and 42 and z between -41 and 39.
            EXPECT_LE(std::abs(flake.position.x - 2.0f), 40.0f) << i;
            EXPECT_LE(std::abs(flake.position.z + 1.0f), 40.0f) << i;
            EXPECT_GE(flake.position.y, 8.0f) << i;
            EXPECT_LE(flake.position.y, 14.0f) << i;
            EXPECT_LT(flake.velocity.y, 0.0f) << i;
            xs.insert(flake.position.x);
        }
        // More than nine tenths of the x values must differ: at least 271 of 300 and 541 of 600.
        // This allows a few chance repeats but fails if invocations share their random numbers.
        EXPECT_GT(xs.size(), step.count * 9 / 10);
        EXPECT_TRUE(isMarked(step.records[step.count]));
    }
}

} // namespace
