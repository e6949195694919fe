/*
 * Checks how one combined shader file is split into a source per GL stage. A table pairs file
 * contents with the expected stage map and the exact log messages; one test writes each entry to a
 * scratch folder, parses it and compares both results. An entry without content takes the path of
 * a file that is never written, which exercises the failure to open.
 */
#include "renderer/Shader.h"

#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

const std::string vertexDetected = "Vertex shader detected!";
const std::string fragmentDetected = "Fragment shader detected!";

struct SplitCase {
    const char* name;
    const char* content; // null: the file does not exist
    std::map<GLenum, std::string> stages;
    // Messages in the order logged, one per stage word found in a marker, even when that section's
    // source is then dropped. A geometry marker adds none.
    std::vector<std::string> trace;
};

// Must stay below the two message strings: they are copied in here during static initialization,
// which runs in order of definition. Expected sources end every line with a newline, so "F"
// becomes "F\n", and "F1\n" becomes "F1\n\n" because the empty text after its newline counts as a
// line.
const SplitCase splitCases[] = {
    {"two sections, the last line ended by a newline (one more, empty line)",
     "#type vertex\nV1\nV2\n#type fragment\nF1\n",
     {{GL_VERTEX_SHADER, "V1\nV2\n"}, {GL_FRAGMENT_SHADER, "F1\n\n"}},
     {vertexDetected, fragmentDetected}},
    {"a version line above the first marker belongs to the first stage only",
     "#version 430 core\n#type vertex\nV\n#type fragment\nF",
     {{GL_VERTEX_SHADER, "#version 430 core\nV\n"}, {GL_FRAGMENT_SHADER, "F\n"}},
     {vertexDetected, fragmentDetected}},
    {"the first of two vertex sections wins",
     "#type vertex\nA\n#type vertex\nB\n#type fragment\nF",
     {{GL_VERTEX_SHADER, "A\n"}, {GL_FRAGMENT_SHADER, "F\n"}},
     {vertexDetected, vertexDetected, fragmentDetected}},
    {"a trailing fragment marker ended by a newline gives the fragment stage one empty line",
     "#type vertex\nV\n#type fragment\n",
     {{GL_VERTEX_SHADER, "V\n"}, {GL_FRAGMENT_SHADER, "\n"}},
     {vertexDetected, fragmentDetected}},
    {"a geometry marker keeps the vertex stage, whose second source is dropped",
     "#type vertex\nV\n#type geometry\nG\n#type fragment\nF",
     {{GL_VERTEX_SHADER, "V\n"}, {GL_FRAGMENT_SHADER, "F\n"}},
     {vertexDetected, fragmentDetected}},
    {"markers inside comments still count",
     "// #type vertex shader\nV\n/* next: #type fragment */\nF",
     {{GL_VERTEX_SHADER, "V\n"}, {GL_FRAGMENT_SHADER, "F\n"}},
     {vertexDetected, fragmentDetected}},
    {"a marker naming both words selects vertex",
     "#type fragment after vertex\nX\n#type fragment\nF",
     {{GL_VERTEX_SHADER, "X\n"}, {GL_FRAGMENT_SHADER, "F\n"}},
     {fragmentDetected, vertexDetected, fragmentDetected}},
    {"two markers in a row store an empty source",
     "#type vertex\n#type fragment\nF",
     {{GL_VERTEX_SHADER, ""}, {GL_FRAGMENT_SHADER, "F\n"}},
     {vertexDetected, fragmentDetected}},
    {"no marker: nothing is stored", "void main() {}\n", {}, {}},
    {"a missing file gives no stages and one error line with its path", nullptr, {}, {}},
};

TEST(ShaderFile, SplitsCombinedFilesByTheirMarkerLines)
{
    ScratchDir folder;
    for (const SplitCase& split : splitCases) {
        SCOPED_TRACE(split.name);
        const std::string path =
            split.content ? folder.write("combined.glsl", split.content) : folder.path("missing.glsl");
        std::vector<std::string> expectedLog = split.trace;
        if (!split.content)
            expectedLog.push_back("Failed to open shader file: " + path);

        // Created anew for each case, so the exact comparison sees the messages of this parse
        // alone.
        LogCapture log;
        EXPECT_EQ(Shader::parseShaderFile(path), split.stages);
        EXPECT_EQ(log.messages(), expectedLog);
    }
}

} // namespace
