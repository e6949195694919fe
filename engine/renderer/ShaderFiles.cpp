#include "renderer/ShaderFiles.h"

#include "renderer/ShaderSource.h"

#include <algorithm>
#include <system_error>

namespace ZarvoLight {

namespace {

// A file that cannot be looked at (removed, or half-way through an editor's save) has
// the earliest time, so that its return counts as a change.
std::filesystem::file_time_type writeTime(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

} // namespace

ShaderFiles::ShaderFiles(Form form, std::vector<std::filesystem::path> paths)
    : form(form), paths(std::move(paths))
{
}

ShaderFiles ShaderFiles::stages(const std::string& vertexPath, const std::string& fragmentPath)
{
    return ShaderFiles(Form::stages, {vertexPath, fragmentPath});
}

ShaderFiles ShaderFiles::stages(const std::string& vertexPath, const std::string& geometryPath,
                                const std::string& fragmentPath)
{
    return ShaderFiles(Form::stages, {vertexPath, geometryPath, fragmentPath});
}

ShaderFiles ShaderFiles::compute(const std::string& computePath)
{
    return ShaderFiles(Form::compute, {computePath});
}

ShaderFiles ShaderFiles::combined(const std::string& combinedPath)
{
    return ShaderFiles(Form::combined, {combinedPath});
}

ShaderFiles ShaderFiles::withDefines(const ShaderDefines& lines) const
{
    ShaderFiles variant(form, paths);
    variant.defines = lines;
    return variant;
}

// The times are taken before the files are read, so a write during the build shows as
// a change next time.
std::shared_ptr<Shader> ShaderFiles::build()
{
    watched = filesRead();
    builtFrom = writeTimes();
    return buildProgram();
}

// A combined file takes no pieces; the other forms' files may include some.
std::vector<std::filesystem::path> ShaderFiles::filesRead() const
{
    if (form == Form::combined)
        return paths;
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& path : paths) {
        const ShaderSource source(path);
        for (const std::filesystem::path& file : source.files())
            if (std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(file);
    }
    return files;
}

std::shared_ptr<Shader> ShaderFiles::buildProgram() const
{
    switch (form) {
    case Form::compute:
        return std::make_shared<Shader>(paths[0].string(), true);
    case Form::combined:
        return std::make_shared<Shader>(paths[0].string());
    case Form::stages:
        break;
    }
    if (paths.size() == 3)
        return std::make_shared<Shader>(paths[0].string(), paths[1].string(), paths[2].string());
    return std::make_shared<Shader>(paths[0].string(), paths[1].string(), defines);
}

bool ShaderFiles::changedOnDisk() const
{
    for (std::size_t i = 0; i < watched.size(); ++i)
        if (writeTime(watched[i]) != builtFrom[i])
            return true;
    return false;
}

std::string ShaderFiles::describe() const
{
    std::string text;
    for (const std::filesystem::path& path : paths)
        text += (text.empty() ? "" : ", ") + path.string();
    return text;
}

std::vector<std::filesystem::file_time_type> ShaderFiles::writeTimes() const
{
    std::vector<std::filesystem::file_time_type> times;
    for (const std::filesystem::path& path : watched)
        times.push_back(writeTime(path));
    return times;
}

} // namespace ZarvoLight
