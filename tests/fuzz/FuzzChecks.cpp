/*
 * Feeds raw bytes to readers of outside input and checks what they produce against facts worked
 * out separately from the same bytes. Each public check turns the bytes into text, a scratch file
 * or a byte vector, calls one reader, then hands the result to helpers in the unnamed namespace. A
 * fault travels upwards as a non-empty string: helpers return the first one they find and callers
 * pass it on, while an empty string means the input passed. Refusing bad input is a pass too, as
 * long as the glTF parser gives its reason. The scratch file and the log window are shared from
 * one input to the next, so each check overwrites or clears them before it reads.
 */
#include "FuzzChecks.h"

#include "core/Log.h"
#include "import/DracoPrimitive.h"
#include "import/GltfAccessor.h"
#include "import/GltfAnimationImport.h"
#include "import/GltfDocument.h"
#include "import/GltfMaterialImport.h"
#include "import/GltfMeshImport.h"
#include "import/MeshoptBuffers.h"
#include "import/ParserPlaceholders.h"
#include "renderer/RgbaImage.h"
#include "scene/SceneGraph.h"
#include "paths/Path.h"
#include "paths/PathFollower.h"
#include "paths/PathGenerator.h"
#include "renderer/Shader.h"
#include "scene/Transform.h"
#include "window/LogWindow.h"

#include <spdlog/sinks/dist_sink.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace ZarvoFuzz {

using namespace ZarvoLight;

namespace {

// The path check counts lines by these markers, and the vector check passes them to the reader, so
// they must match what the reader looks for down to the trailing space.
const std::string positionMarker = "#position: ";
const std::string rotationMarker = "#rotation: ";

std::string text(const std::uint8_t* data, std::size_t size)
{
    // Built from pointer and length, not as a C string, so zero bytes within the input stay in the
    // text.
    return {reinterpret_cast<const char*>(data), size};
}

// The readers under test take file names: one scratch file per process, so that
// fuzzing jobs running side by side do not overwrite each other's input.
std::string writeScratchFile(const std::string& content)
{
    // Static, so the name is made once and every later input overwrites the same file.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("zarvo-fuzz-" + std::to_string(::getpid()))).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path goes to a reader. A named stream would still be open, with its content
    // perhaps unwritten, while the return value was made.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
}

// Splits at every `separator`; a trailing separator leaves a last, empty piece.
std::vector<std::string> split(const std::string& content, char separator)
{
    // Starting with one piece means the result is never empty, even for empty content, so callers
    // may use back() unchecked. "a\nb\n" gives "a", "b" and "".
    std::vector<std::string> pieces(1);
    for (const char c : content) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

bool contains(const std::string& line, const std::string& part)
{
    // The part may stand anywhere in the line, not just at its start.
    return line.find(part) != std::string::npos;
}

bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const glm::quat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

std::string describe(const glm::vec3& v)
{
    std::ostringstream out;
    out << std::setprecision(9) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

std::string checkKeyPoints(const std::vector<glm::vec3>& values, std::size_t expected, const char* name)
{
    // The count is compared first, so a line that was skipped or read twice shows even when every
    // value that did arrive is finite.
    if (values.size() != expected)
        return std::string("read ") + std::to_string(values.size()) + " " + name + ", the file has " +
               std::to_string(expected);
    for (const glm::vec3& value : values) {
        if (!isFinite(value))
            return std::string("a non-finite ") + name + " " + describe(value);
    }
    return {};
}

// Flies the whole path, one segment boundary per step at most, as the camera would.
std::string flyPath(const std::shared_ptr<Path>& path)
{
    // The follower moves this shared transform, so reading it after each update shows where the
    // path has led.
    auto transform = std::make_shared<Transform>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    PathFollower follower(transform);
    follower.path = path;
    follower.reset();
    follower.play();
    // The bound turns a follower that never ends into a reported fault instead of a hang. It grows
    // with the path: 3 positions allow 10 steps, and an empty path still gets 4.
    const std::size_t steps = 2 * (path->positions.size() + 2);
    for (std::size_t i = 0; i < steps && !follower.isFinished(); ++i) {
        follower.update(3.0f);
        if (!isFinite(transform->position) || !isFinite(transform->getOrientation()))
            return "the follower left the path at step " + std::to_string(i) + ": " +
                   describe(transform->position);
    }
    // The loop ends on either condition, so this tells a finished flight from one that ran out of
    // steps.
    if (!follower.isFinished())
        return "the follower did not finish within " + std::to_string(steps) + " steps";
    return {};
}

// Nine significant digits tell every float apart.
std::string writtenInFull(const glm::vec3& v)
{
    std::ostringstream out;
    out << std::setprecision(9) << v.x << ", " << v.y << ", " << v.z;
    return out.str();
}

// The reader must give back every finite float exactly when it is written in full.
std::string checkRoundTrip(const std::uint8_t* data)
{
    // Copied byte by byte because the input need not be aligned for floats. The caller has made
    // sure that there are enough bytes for three of them.
    glm::vec3 written;
    std::memcpy(&written[0], data, sizeof(written));
    // Arbitrary bits may spell an infinity or a NaN, which this check makes no demand on.
    if (!isFinite(written))
        return {};
    const std::string line = rotationMarker + writtenInFull(written);
    const glm::vec3 read = PathGenerator::readVector3(line, rotationMarker);
    // The comparison is exact, with no tolerance: one wrong last bit is a fault. Only a zero that
    // changes its sign goes unnoticed, since the two zeros compare equal.
    if (read != written)
        return "\"" + line + "\" read back as " + describe(read);
    return {};
}

std::string checkStageSource(const std::string& source)
{
    // An empty source passes; any other must end its last line, so that no line is cut short.
    if (!source.empty() && source.back() != '\n')
        return "a stage source that does not end with a newline";
    for (const std::string& line : split(source, '\n')) {
        if (contains(line, "#type"))
            return "a marker line inside a stage source: " + line;
    }
    return {};
}

// What the window shows must be the text between the line feeds: line i starts one
// past the i-th line feed, and the last line is whatever follows the last one.
std::string checkLogLines(const std::string& added)
{
    const std::vector<std::string> expected = split(added, '\n');
    // Text with n line feeds has n + 1 lines, hence the one taken off in the message.
    if (LogWindow::getLineCount() != static_cast<int>(expected.size()))
        return std::to_string(LogWindow::getLineCount()) + " lines for " +
               std::to_string(expected.size() - 1) + " line feeds";
    // Offsets are measured from the first line, which presumes that all lines are views into one
    // buffer.
    const char* start = LogWindow::getLine(0).data();
    std::ptrdiff_t previous = -1;
    for (int i = 0; i < LogWindow::getLineCount(); ++i) {
        const std::string_view line = LogWindow::getLine(i);
        const std::ptrdiff_t offset = line.data() - start;
        if (offset <= previous || (i > 0 && line.data()[-1] != '\n'))
            return "line " + std::to_string(i) + " starts at " + std::to_string(offset) +
                   ", not one past a line feed after the previous line";
        if (line != expected[static_cast<std::size_t>(i)])
            return "line " + std::to_string(i) + " reads \"" + std::string(line) + "\"";
        previous = offset;
    }
    return {};
}

// An empty list passes: it stands for an attribute the mesh does not have. One with entries needs
// exactly one for each vertex.
template <typename List>
std::string checkPerVertex(const List& list, std::size_t vertices, const char* name)
{
    if (!list.empty() && list.size() != vertices)
        return std::string(name) + " has " + std::to_string(list.size()) + " entries for " +
               std::to_string(vertices) + " vertices";
    return {};
}

// The number of positions is the measure for everything else: indices must stay below it and the
// other lists must match it.
std::string checkMeshData(const MeshData& data)
{
    const std::size_t vertices = data.positions.size();
    for (const std::uint32_t index : data.indices)
        if (index >= vertices)
            return "index " + std::to_string(index) + " of " + std::to_string(vertices) + " vertices";
    if (data.indices.size() % 3 != 0)
        return "indices that are not triangles";
    // All seven checks run while the list is built; the loop then picks the first that found
    // something.
    for (const std::string& fault :
         {checkPerVertex(data.normals, vertices, "normals"), checkPerVertex(data.texCoords, vertices, "uvs"),
          checkPerVertex(data.texCoords1, vertices, "second uvs"), checkPerVertex(data.colors, vertices, "colours"),
          checkPerVertex(data.tangents, vertices, "tangents"), checkPerVertex(data.boneIndices, vertices, "bones"),
          checkPerVertex(data.boneWeights, vertices, "weights")})
        if (!fault.empty())
            return fault;
    // Position deltas are required, while normal deltas may be left out altogether. The helper's
    // text is dropped here, so it gets no name.
    for (const MorphTarget& target : data.morphTargets)
        if (target.positionDeltas.size() != vertices || !checkPerVertex(target.normalDeltas, vertices, "").empty())
            return "a morph target not of the mesh's size";
    return {};
}

std::string checkGltfGeometry(const tinygltf::Model& model)
{
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        for (std::size_t p = 0; p < model.meshes[m].primitives.size(); ++p) {
            const PrimitiveRead read = readPrimitive(model, m, p, true, "fuzz.gltf");
            // A primitive the reader turned down has no geometry to check, and turning it down is
            // no fault.
            if (read.outcome != PrimitiveOutcome::read)
                continue;
            if (std::string fault = checkMeshData(read.data); !fault.empty())
                return "mesh " + std::to_string(m) + " primitive " + std::to_string(p) + ": " + fault;
        }
    }
    for (const tinygltf::Skin& skin : model.skins) {
        std::string failure;
        const AccessorData<float> matrices = readAccessor<float>(model, skin.inverseBindMatrices, failure);
        // Holds for whatever the accessor gave, a refusal included: as many floats as elements
        // times components, such as 32 for two 4x4 matrices.
        if (matrices.values.size() != matrices.count * static_cast<std::size_t>(matrices.components))
            return "inverse bind matrices of the wrong size";
    }
    return {};
}

// Every node on a graph of its own, every animation sampled at its ends and between.
std::string checkGltfAnimations(const tinygltf::Model& model)
{
    // Each node is added without a parent, so loops or bad links among the file's own nodes cannot
    // disturb this check. The map leads from the file's node number to the graph's.
    SceneGraph graph;
    std::map<int, std::size_t> nodes;
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
        nodes.emplace(static_cast<int>(n), graph.addNode("", SceneGraph::noParent, glm::mat4(1.0f)));
    for (const Animation& animation : importGltfAnimations(model, nodes, graph, "fuzz.gltf")) {
        // A clip of 2 s is sampled at -1, 0, 0.74, 2 and 3 s, which covers both sides of its ends.
        for (const float time : {-1.0f, 0.0f, animation.duration * 0.37f, animation.duration, animation.duration + 1})
            for (const NodeChannel& channel : animation.nodes)
                if (channel.node >= graph.getNodes().size())
                    return "a channel on node " + std::to_string(channel.node);
                else
                    (void)localAt(channel, time);
        // Four targets are asked for whatever the channel holds, so indices past its last one are
        // tried as well. The values are discarded; what counts is that sampling returns.
        for (const MorphChannel& channel : animation.morphs)
            for (std::size_t target = 0; target < 4; ++target)
                (void)weightAt(channel, target, animation.duration * 0.5f);
    }
    return {};
}

} // namespace

// Goes through the import in stages: parse, decompress, decode images, then check geometry and
// animations. Each later stage relies on the ones before having succeeded.
std::string checkGltfImport(const std::uint8_t* data, std::size_t size)
{
    // A folder of its own with nothing in it, so that names of external files find none.
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("zarvo-fuzz-gltf-" + std::to_string(::getpid()))).string();
    // Does nothing when the folder is already there, so it can run for every input.
    std::filesystem::create_directories(folder);
    std::string failure;
    // The file name only tells the parser where to look for neighbouring files; the bytes come
    // from memory and are not written there.
    std::optional<GltfDocument> document = parseGltf(
        ParserPlaceholders::filled(std::vector<unsigned char>(data, data + size)), folder + "/fuzz.gltf", failure);
    // Refusing a file is allowed, but refusing it without saying why is a fault.
    if (!document)
        return failure.empty() ? "a refusal without a reason" : std::string();
    // Compressed data that does not decode refuses the file, with its reason.
    if (!MeshoptBuffers::decode(document->model).empty() || !DracoPrimitive::decode(document->model).empty())
        return {};
    const tinygltf::Model& model = document->model;
    for (std::size_t image = 0; image < model.images.size(); ++image)
        if (const auto bytes = embeddedImageBytes(model, static_cast<int>(image)))
            (void)RgbaImage::decode(bytes->first, bytes->second);
    if (std::string fault = checkGltfGeometry(model); !fault.empty())
        return fault;
    return checkGltfAnimations(model);
}

std::string checkPathFile(const std::uint8_t* data, std::size_t size)
{
    const std::string content = text(data, size);
    // There is always at least one piece, so looking at the last is valid for empty input too.
    std::vector<std::string> lines = split(content, '\n');
    // A final line feed ends the last line rather than starting an empty one.
    if (lines.back().empty())
        lines.pop_back();
    std::size_t positionLines = 0;
    std::size_t rotationLines = 0;
    for (const std::string& line : lines) {
        // A line with both markers counts as a position only, so the reader has to decide the same
        // way.
        if (contains(line, positionMarker))
            ++positionLines;
        else if (contains(line, rotationMarker))
            ++rotationLines;
    }

    const std::shared_ptr<Path> path = PathGenerator().loadPath(writeScratchFile(content));
    std::string fault = checkKeyPoints(path->positions, positionLines, "positions");
    // Each step runs only if the one before passed, so the path flown has finite key points in the
    // expected numbers.
    if (fault.empty())
        fault = checkKeyPoints(path->rotations, rotationLines, "rotations");
    if (fault.empty())
        fault = flyPath(path);
    return fault;
}

std::string checkReadVector3(const std::uint8_t* data, std::size_t size)
{
    // Whatever the line holds, even no marker at all, the vector read must be finite.
    const glm::vec3 read = PathGenerator::readVector3(text(data, size), positionMarker);
    if (!isFinite(read))
        return "a non-finite vector " + describe(read);
    if (size < sizeof(glm::vec3))
        return {};
    return checkRoundTrip(data);
}

std::string checkShaderFile(const std::uint8_t* data, std::size_t size)
{
    const std::map<GLenum, std::string> stages = Shader::parseShaderFile(writeScratchFile(text(data, size)));
    for (const auto& [type, source] : stages) {
        // Only these two stages may come out, whatever types the file's marker lines name.
        if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER)
            return "a stage of type " + std::to_string(type);
        if (std::string fault = checkStageSource(source); !fault.empty())
            return fault;
    }
    return {};
}

std::string checkLogWindow(const std::uint8_t* data, std::size_t size)
{
    // The window keeps its text between inputs, so without this the lines of earlier ones would be
    // counted too.
    LogWindow::clear();
    const std::string added = text(data, size);
    // Messages are zero-terminated: each zero byte ends one.
    std::string shown;
    // "ab\0c" is added as "ab" and then "c", and the window is expected to show "abc": messages
    // join with nothing between them, and only their own line feeds start new lines.
    for (const std::string& message : split(added, '\0')) {
        LogWindow::addLog(message.c_str());
        shown += message;
    }
    return checkLogLines(shown);
}

void silenceLog()
{
    // An existing logger is kept, so this may be called whether or not logging has been set up.
    if (!Log::getLogger())
        Log::init();
    // The cast is not checked at run time: it relies on the logger's first sink being a
    // dist_sink_st. Emptying that sink's list leaves the logger itself in place for the code that
    // uses it.
    std::static_pointer_cast<spdlog::sinks::dist_sink_st>(Log::getLogger()->sinks().front())->set_sinks({});
}

} // namespace ZarvoFuzz
