/*
 * Replays stored input files through the fuzz targets' check functions as an ordinary unit test.
 * For each corpus it gathers the files of its folders, reads each one whole and passes the bytes
 * to the check, which returns an empty string when the input passes.
 */
#include "FuzzChecks.h"

#include "core/Log.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Check = std::string (*)(const std::uint8_t*, std::size_t);

// The fuzz targets' seeds and every input that once made one fail
// (tests/fuzz/corpus/NAME), replayed through the same checks.
const struct {
    const char* target;
    Check check;
    std::vector<const char*> folders;
} corpora[] = {
    {"path_file", ZarvoFuzz::checkPathFile, {"assets/paths", "tests/fuzz/corpus/path_file"}},
    {"read_vector3", ZarvoFuzz::checkReadVector3, {"assets/paths", "tests/fuzz/corpus/read_vector3"}},
    {"shader_file", ZarvoFuzz::checkShaderFile, {"assets/shaders", "tests/fuzz/corpus/shader_file"}},
    {"log_window", ZarvoFuzz::checkLogWindow, {"tests/fuzz/corpus/log_window"}},
    {"gltf_import", ZarvoFuzz::checkGltfImport, {"tests/fuzz/corpus/gltf_import"}},
};

// Skips a missing folder, on which the directory iterator would throw. Subfolders are not
// descended into, and the order of the files is unspecified.
std::vector<fs::path> filesIn(const std::vector<const char*>& folders)
{
    std::vector<fs::path> files;
    for (const char* folder : folders) {
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    }
    return files;
}

std::string readBytes(const fs::path& file)
{
    // Binary mode keeps the bytes exactly as stored, without newline translation.
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

TEST(FuzzCorpus, EverySeedAndFormerFailurePasses)
{
    // Must come first, as the next statement already uses the logger.
    LogCapture startsTheLog;
    // The readers log every key point; none of it is under test here.
    ZarvoLight::Log::getLogger()->set_level(spdlog::level::off);
    for (const auto& corpus : corpora) {
        SCOPED_TRACE(corpus.target);
        const std::vector<fs::path> files = filesIn(corpus.folders);
        // Without this, a wrong working directory would find no files and the test would pass
        // having checked nothing.
        EXPECT_FALSE(files.empty()) << "no inputs";
        for (const fs::path& file : files) {
            const std::string bytes = readBytes(file);
            EXPECT_EQ(corpus.check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
                << file;
        }
    }
    // The level belongs to the shared logger, so leaving it off would silence later tests in this
    // process.
    ZarvoLight::Log::getLogger()->set_level(spdlog::level::trace);
}

} // namespace
