#include "renderer/Shader.h"

#include "core/Log.h"
#include "renderer/ShaderSource.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace ZarvoLight {

namespace {

// Reads the way a loop "until end of file" does: a file that ends with a newline
// yields one more, empty line. Any other stream failure ends the reading.
bool readLine(std::istream& stream, std::string& line)
{
    if (!stream.good())
        return false;
    std::getline(stream, line);
    return !stream.bad() && (!stream.fail() || stream.eof());
}

bool isOpen(const std::ifstream& file, const std::string& path)
{
    if (file.is_open())
        return true;
    Log::getLogger()->error("Failed to open shader file: {0}", path);
    return false;
}

const char* stageName(GLenum stageType)
{
    switch (stageType) {
    case GL_VERTEX_SHADER:
        return "vertex";
    case GL_GEOMETRY_SHADER:
        return "geometry";
    case GL_FRAGMENT_SHADER:
        return "fragment";
    default:
        return "compute";
    }
}

// The info log of a shader or a program object, read with that kind's pair of calls.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, log.data());
    log.resize(static_cast<std::size_t>(written));
    return log;
}

// Splits a combined file line by line; see Shader::parseShaderFile.
class ShaderFileSplitter {
public:
    void takeLine(const std::string& line)
    {
        if (line.find("#type") == std::string::npos) {
            buffer += line + "\n";
            return;
        }
        if (hasType)
            pushBuffer();
        if (line.find("fragment") != std::string::npos)
            select(GL_FRAGMENT_SHADER, "Fragment shader detected!");
        if (line.find("vertex") != std::string::npos)
            select(GL_VERTEX_SHADER, "Vertex shader detected!");
    }

    std::map<GLenum, std::string> finish()
    {
        if (hasType && !buffer.empty())
            pushBuffer();
        return std::move(sources);
    }

private:
    void pushBuffer()
    {
        // The first source of a stage stays; later ones are dropped.
        sources.emplace(type, buffer);
        buffer.clear();
    }

    void select(GLenum stageType, const char* message)
    {
        type = stageType;
        hasType = true;
        Log::getLogger()->trace(message);
    }

    std::map<GLenum, std::string> sources;
    std::string buffer;
    GLenum type = 0;
    bool hasType = false;
};

// The defines go after the "#version" line, which must come first; the "#line" after
// them keeps the driver's messages on the file's own line numbers.
std::string withDefines(const std::string& source, const ShaderDefines& defines)
{
    const std::size_t version = source.find("#version");
    const std::size_t afterVersion = version == std::string::npos ? version : source.find('\n', version);
    if (defines.lines.empty() || afterVersion == std::string::npos)
        return source;
    const std::size_t nextLine = afterVersion + 1;
    const auto versionLines = std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(nextLine), '\n');
    return source.substr(0, nextLine) + defines.lines + "#line " + std::to_string(versionLines + 1) + "\n" +
           source.substr(nextLine);
}

// The source as the driver numbers it, each line led by "<source>(<line>): ", so that
// ShaderSource::nameSources names the piece it came from as it does for the driver's
// messages. A "#line N [S]" directive numbers the line after it N (in source S).
std::string numberedSource(const std::string& source)
{
    std::istringstream lines(source);
    std::string numbered;
    std::string line;
    unsigned long number = 1;
    unsigned long piece = 0;
    while (std::getline(lines, line)) {
        numbered += std::to_string(piece) + "(" + std::to_string(number) + "): " + line + "\n";
        ++number;
        std::istringstream directive(line);
        std::string word;
        unsigned long next = 0;
        if (directive >> word && word == "#line" && directive >> next) {
            number = next;
            directive >> piece;
        }
    }
    return numbered;
}

} // namespace

Shader::Shader(const std::string& vertexPath, const std::string& fragmentPath)
    : programId(glCreateProgram())
{
    compileFile(GL_VERTEX_SHADER, vertexPath);
    compileFile(GL_FRAGMENT_SHADER, fragmentPath);
    link();
}

Shader::Shader(const std::string& vertexPath, const std::string& geometryPath,
               const std::string& fragmentPath)
    : programId(glCreateProgram())
{
    compileFile(GL_VERTEX_SHADER, vertexPath);
    compileFile(GL_GEOMETRY_SHADER, geometryPath);
    compileFile(GL_FRAGMENT_SHADER, fragmentPath);
    link();
}

Shader::Shader(const std::string& vertexPath, const std::string& fragmentPath, const ShaderDefines& defines)
    : programId(glCreateProgram())
{
    compileFile(GL_VERTEX_SHADER, vertexPath, defines);
    compileFile(GL_FRAGMENT_SHADER, fragmentPath, defines);
    link();
}

Shader::Shader(const std::string& computePath, bool)
{
    Log::getLogger()->trace("Adding compute shader...");
    programId = glCreateProgram();
    compileFile(GL_COMPUTE_SHADER, computePath);
    link();
}

Shader::Shader(const std::string& combinedPath) : programId(glCreateProgram())
{
    for (const auto& [stageType, source] : parseShaderFile(combinedPath))
        compileStage(stageType, source, combinedPath);
    link();
}

Shader::~Shader()
{
    glDeleteProgram(programId);
}

void Shader::bind() const
{
    glUseProgram(programId);
}

bool Shader::isLinked() const
{
    GLint linked = GL_FALSE;
    glGetProgramiv(programId, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

std::string Shader::linkLog() const
{
    return infoLog(programId, glGetProgramiv, glGetProgramInfoLog);
}

void Shader::swapProgram(Shader& other)
{
    std::swap(programId, other.programId);
    std::swap(uniforms, other.uniforms);
}

void Shader::setBool(UniformName name, bool value) const
{
    glUniform1i(uniforms.find(name.c_str()), value ? 1 : 0);
}

void Shader::setInt(UniformName name, int value) const
{
    glUniform1i(uniforms.find(name.c_str()), value);
}

void Shader::setFloat(UniformName name, float value) const
{
    glUniform1f(uniforms.find(name.c_str()), value);
}

void Shader::setVec3(UniformName name, const glm::vec3& value) const
{
    glUniform3fv(uniforms.find(name.c_str()), 1, glm::value_ptr(value));
}

void Shader::setMat3(UniformName name, const glm::mat3& value) const
{
    glUniformMatrix3fv(uniforms.find(name.c_str()), 1, GL_FALSE,
                       glm::value_ptr(value));
}

void Shader::setMat4(UniformName name, const glm::mat4& value) const
{
    glUniformMatrix4fv(uniforms.find(name.c_str()), 1, GL_FALSE,
                       glm::value_ptr(value));
}

void Shader::setInts(UniformName name, const int* values, int count) const
{
    glUniform1iv(uniforms.find(name.c_str()), count, values);
}

void Shader::setFloats(UniformName name, const float* values, int count) const
{
    glUniform1fv(uniforms.find(name.c_str()), count, values);
}

// A marker line holds "#type" anywhere; "fragment" and then "vertex" anywhere in it
// select the stage of the lines that follow (both words: vertex). Text above the first
// marker opens the first stage's source.
std::map<GLenum, std::string> Shader::parseShaderFile(const std::string& path)
{
    std::ifstream file(path);
    if (!isOpen(file, path))
        return {};
    ShaderFileSplitter splitter;
    std::string line;
    while (readLine(file, line))
        splitter.takeLine(line);
    return splitter.finish();
}

// The file's pieces are resolved (see ShaderSource), so that a failure names the piece.
void Shader::compileFile(GLenum stageType, const std::string& path, const ShaderDefines& defines) const
{
    const ShaderSource file(path);
    compileStage(stageType, withDefines(file.text(), defines), path, &file);
}

// A stage that fails to compile is logged and still attached, so the link fails
// rather than silently building a program without it.
void Shader::compileStage(GLenum stageType, const std::string& source, const std::string& path,
                          const ShaderSource* file) const
{
    const GLuint stage = glCreateShader(stageType);
    const char* text = source.c_str();
    glShaderSource(stage, 1, &text, nullptr);
    glCompileShader(stage);

    GLint compiled = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        const std::string log = infoLog(stage, glGetShaderiv, glGetShaderInfoLog);
        const std::string text = numberedSource(source);
        Log::getLogger()->error("Failed to compile {0} shader {1}:\n{2}The source it was given:\n{3}",
                                stageName(stageType), path, file ? file->nameSources(log) : log,
                                file ? file->nameSources(text) : text);
    }

    glAttachShader(programId, stage);
    glDeleteShader(stage);
}

// A program that fails here refuses to become current, and its table stays empty.
void Shader::link()
{
    glLinkProgram(programId);
    glValidateProgram(programId);
    uniforms = UniformTable(programId);
}

} // namespace ZarvoLight
