// How fast a large glTF file loads: a generated GLB of about 1,000,000 triangles (a
// grid with positions, normals, texture coordinates and 32-bit indices), loaded through
// ModelLoader into a scene object, uploads included. Prints the median time of several
// loads, the rate in MB of file a second, and two peaks of memory a load adds over what
// the process held before, as multiples of the file's size: the heap the engine's own
// C++ allocations take (the file as read included), and the resident memory of the
// whole process (which counts the uploaded buffers too, since Mesa's software driver
// keeps them in the process). assimp's own import of the same file (ReadFile alone,
// before the engine sees anything) is timed for reference.
#include "core/App.h"
#include "import/ModelLoader.h"
#include "scene/SceneObject.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The bytes C++ allocations hold now and at their peak since the last reset: operator
// new and delete are replaced in this binary alone.
namespace {
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
} // namespace

void* operator new(std::size_t size)
{
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (!memory)
        throw std::bad_alloc();
    liveBytes += malloc_usable_size(memory);
    peakBytes = std::max(peakBytes, liveBytes);
    return memory;
}

// The memory came from malloc in the operator new above, which GCC does not see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    if (memory)
        liveBytes -= malloc_usable_size(memory);
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    operator delete(memory);
}

namespace {

constexpr int gridSide = 708; // 708 x 708 quads: 1,002,528 triangles
constexpr int runs = 5;

template <typename Value>
void append(std::vector<unsigned char>& bytes, const Value& value)
{
    const auto* raw = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

void put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    append(out, value);
}

std::vector<unsigned char> gridGlb()
{
    const int side = gridSide + 1;
    const std::size_t vertices = static_cast<std::size_t>(side) * side;
    std::vector<unsigned char> positions, normals, uvs, indices;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) / gridSide, v = static_cast<float>(z) / gridSide;
            for (const float c : {u - 0.5f, 0.05f * std::sin(20.0f * u) * std::cos(20.0f * v), v - 0.5f})
                append(positions, c);
            for (const float c : {0.0f, 1.0f, 0.0f})
                append(normals, c);
            append(uvs, u);
            append(uvs, v);
        }
    }
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(gridSide); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(gridSide); ++x) {
            const std::uint32_t a = z * side + x, b = a + 1, c = a + side, d = c + 1;
            for (const std::uint32_t i : {a, c, b, b, c, d})
                append(indices, i);
        }
    }
    std::vector<unsigned char> binary;
    nlohmann::json views = nlohmann::json::array();
    for (const auto* part : {&positions, &normals, &uvs, &indices}) {
        views.push_back({{"buffer", 0}, {"byteOffset", binary.size()}, {"byteLength", part->size()}});
        binary.insert(binary.end(), part->begin(), part->end());
    }
    const nlohmann::json document = {
        {"asset", {{"version", "2.0"}}},
        {"buffers", {{{"byteLength", binary.size()}}}},
        {"bufferViews", views},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"type", "VEC3"}, {"count", vertices},
           {"min", {-0.5, -0.05, -0.5}}, {"max", {0.5, 0.05, 0.5}}},
          {{"bufferView", 1}, {"componentType", 5126}, {"type", "VEC3"}, {"count", vertices}},
          {{"bufferView", 2}, {"componentType", 5126}, {"type", "VEC2"}, {"count", vertices}},
          {{"bufferView", 3}, {"componentType", 5125}, {"type", "SCALAR"}, {"count", indices.size() / 4}}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                                       {"indices", 3}}}}}}},
        {"nodes", {{{"mesh", 0}}}},
        {"scenes", {{{"nodes", {0}}}}},
        {"scene", 0}};
    std::string json = document.dump();
    json.resize((json.size() + 3) / 4 * 4, ' ');
    std::vector<unsigned char> out = {'g', 'l', 'T', 'F'};
    put32(out, 2);
    put32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + binary.size()));
    put32(out, static_cast<std::uint32_t>(json.size()));
    put32(out, 0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    put32(out, static_cast<std::uint32_t>(binary.size()));
    put32(out, 0x004E4942);
    out.insert(out.end(), binary.begin(), binary.end());
    return out;
}

// The process's resident memory now, and at its peak since the last reset, in bytes.
std::size_t statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stoul(line.substr(std::strlen(field))) * 1024;
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    ZarvoLight::AppSettings settings;
    settings.headless = true;
    settings.width = 64;
    settings.height = 64;
    ZarvoLight::App app(settings);
    const std::string path = (std::filesystem::temp_directory_path() / "zarvo-load-bench.glb").string();
    const std::vector<unsigned char> file = gridGlb();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    const double megabytes = static_cast<double>(file.size()) / 1e6;

    std::vector<double> times;
    double peakRatio = 0.0;
    double heapRatio = 0.0;
    std::size_t triangles = 0;
    for (int run = 0; run < runs; ++run) {
        auto object = std::make_shared<ZarvoLight::SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        resetPeak();
        const std::size_t before = statusKilobytes("VmRSS:");
        const std::size_t heapBefore = liveBytes;
        peakBytes = liveBytes;
        times.push_back(secondsOf([&] {
            triangles = ZarvoLight::ModelLoader::instance()->loadModel(object, path).triangles;
        }));
        const std::size_t peak = statusKilobytes("VmHWM:");
        peakRatio = std::max(peakRatio, static_cast<double>(peak - std::min(peak, before)) / file.size());
        heapRatio = std::max(heapRatio, static_cast<double>(peakBytes - heapBefore) / file.size());
    }
    std::vector<double> assimpTimes;
    for (int run = 0; run < runs; ++run)
        assimpTimes.push_back(secondsOf([&] {
            Assimp::Importer importer;
            importer.ReadFile(path, ZarvoLight::ModelLoader::importFlags);
        }));
    std::printf("## Loading a %.1f MB GLB of %zu triangles, median of %d\n\n", megabytes, triangles, runs);
    std::printf("| import | s | MB/s | peak heap / file size | peak resident / file size |\n|---|---|---|---|---|\n");
    std::printf("| glTF import, uploads included | %.3f | %.0f | %.2f | %.2f |\n", median(times),
                megabytes / median(times), heapRatio, peakRatio);
    std::printf("| assimp's ReadFile alone | %.3f | %.0f | | |\n", median(assimpTimes),
                megabytes / median(assimpTimes));
    std::filesystem::remove(path);
    return 0;
}
