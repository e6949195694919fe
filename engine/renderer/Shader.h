#pragma once

#include "renderer/UniformTable.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>
#include <string>

namespace ZarvoLight {

class ShaderSource;

// A uniform's GLSL name as the NUL-terminated text GL reads, taken from a literal or a
// std::string without a copy: setting uniforms by name allocates nothing. It must not
// outlive the text it was made from (a temporary lives until the setter returns).
class UniformName {
public:
    UniformName(const char* text) : text(text) {}
    UniformName(const std::string& text) : text(text.c_str()) {}

    const char* c_str() const { return text; }

private:
    const char* text;
};

// Lines placed after each stage's "#version" line, such as "#define REFLECTIVE\n": they
// build variants of one program from the same files.
struct ShaderDefines {
    std::string lines;
};

// One GL program object, built from GLSL files: two stage files (vertex, fragment),
// three (vertex, geometry, fragment), one compute file, or one combined file whose
// "#type" marker lines separate a vertex and a fragment stage.
//
// The setters find the uniform's location in the table read when the program linked
// (no GL query, no allocation) and write into the program that is current, so they are
// only meaningful while this program is bound (select it with ShaderLibrary::use). A
// name the program does not use changes nothing.
class Shader {
public:
    Shader(const std::string& vertexPath, const std::string& fragmentPath);
    // Without this, two string literals would pick the compute form (pointer to bool
    // beats pointer to string in overload resolution).
    Shader(const char* vertexPath, const char* fragmentPath)
        : Shader(std::string(vertexPath), std::string(fragmentPath)) {}
    Shader(const std::string& vertexPath, const std::string& geometryPath,
           const std::string& fragmentPath);
    Shader(const std::string& vertexPath, const std::string& fragmentPath, const ShaderDefines& defines);
    // `compute` selects the compute form; the library passes true.
    Shader(const std::string& computePath, bool compute);
    explicit Shader(const std::string& combinedPath);
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    void bind() const;

    // Whether the last link succeeded, and the driver's link log. Start-up never asks;
    // reloading does, to keep a program whose new sources do not build.
    bool isLinked() const;
    std::string linkLog() const;
    // Trades GL programs with `other`: handles to this object see the other's program
    // from now on, and `other` deletes this one's old program when it goes.
    void swapProgram(Shader& other);

    void setBool(UniformName name, bool value) const;
    void setInt(UniformName name, int value) const;
    void setFloat(UniformName name, float value) const;
    void setVec3(UniformName name, const glm::vec3& value) const;
    void setMat3(UniformName name, const glm::mat3& value) const;
    void setMat4(UniformName name, const glm::mat4& value) const;
    // `count` elements of an array uniform, from its first.
    void setInts(UniformName name, const int* values, int count) const;
    void setFloats(UniformName name, const float* values, int count) const;

    GLuint getProgramId() const { return programId; }

    // Splits a combined file into stage sources (exposed for tests).
    static std::map<GLenum, std::string> parseShaderFile(const std::string& path);

private:
    void compileFile(GLenum stageType, const std::string& path, const ShaderDefines& defines = {}) const;
    // `path` names the file the source came from in the failure message; `file`, when
    // given, names the pieces the driver's log refers to.
    void compileStage(GLenum stageType, const std::string& source, const std::string& path,
                      const ShaderSource* file = nullptr) const;
    void link();

    GLuint programId;
    UniformTable uniforms;
};

} // namespace ZarvoLight
