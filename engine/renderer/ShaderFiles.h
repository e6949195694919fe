#pragma once

#include "renderer/Shader.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ZarvoLight {

// The files one program is built from, in one of Shader's four forms, and when each was
// last written as of the last build: enough to build the program again and to notice
// that its sources changed on disk.
class ShaderFiles {
public:
    static ShaderFiles stages(const std::string& vertexPath, const std::string& fragmentPath);
    static ShaderFiles stages(const std::string& vertexPath, const std::string& geometryPath,
                              const std::string& fragmentPath);
    static ShaderFiles compute(const std::string& computePath);
    static ShaderFiles combined(const std::string& combinedPath);

    // The same files, built with `defines` after each stage's "#version" line (two stage
    // files only; the other forms ignore them).
    ShaderFiles withDefines(const ShaderDefines& defines) const;

    // Builds a new program from the files as they are now and notes their write times.
    std::shared_ptr<Shader> build();
    // Whether any file, or any piece a file includes, was written (or removed) since the
    // last build. Allocates nothing.
    bool changedOnDisk() const;
    // The paths, comma-separated, for messages.
    std::string describe() const;

private:
    enum class Form { stages, compute, combined };

    ShaderFiles(Form form, std::vector<std::filesystem::path> paths);
    std::shared_ptr<Shader> buildProgram() const;
    std::vector<std::filesystem::path> filesRead() const;
    std::vector<std::filesystem::file_time_type> writeTimes() const;

    Form form;
    std::vector<std::filesystem::path> paths;
    // The files and their pieces as of the last build, and when each was written.
    std::vector<std::filesystem::path> watched;
    std::vector<std::filesystem::file_time_type> builtFrom;
    ShaderDefines defines;
};

} // namespace ZarvoLight
