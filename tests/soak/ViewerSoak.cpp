// A bounded soak of the model viewer, as a person opening model after model: Debian's
// assimp test models of several formats, and boxes of our own written to a scratch
// folder, each with a texture of its own (512 x 512, about 1.3 MiB with its mipmaps
// in GL), so that textures kept after their model went show in both counts.
//
// A first pass over the assimp models builds the lit pass's program variants that
// their materials need (the shader library keeps those on purpose). Then the first
// box is opened and the census taken: "after the first model". Then 49 models in
// turn, the first box once more, and the census again. The live GL buffers, textures,
// vertex arrays, frame buffers, render buffers, programs and shaders must be as many
// as after the first model, and resident memory within a few MiB of it. Prints every
// figure on standard error; exits 0 when they hold.
#include "GlCensus.h"
#include "ScratchDir.h"

#include "Viewer.h"

#include "core/App.h"

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr int boxCount = 25;
constexpr int textureSize = 512;
// The allocator and the driver keep some freed memory in their pools.
constexpr long residentSlackBytes = 8L << 20;

const char* const assimpModels[] = {
    "OBJ/spider.obj",
    "OBJ/box.obj",
    "OBJ/cube_usemtl.obj",
    "OBJ/cube_with_vertexcolors.obj",
    "OBJ/concave_polygon.obj",
    "3DS/cube_with_diffuse_texture.3DS",
    "3DS/fels.3ds",
    "3DS/test1.3ds",
    "3DS/RotatingCube.3DS",
    "AC/SphereWithLight.ac",
    "AC/sample_subdiv.ac",
    "Collada/cube_triangulate.dae",
    "Collada/sphere.dae",
    "Collada/duck.dae",
    "Collada/teapots.DAE",
    "FBX/box.fbx",
    "FBX/phong_cube.fbx",
    "FBX/box_orphant_embedded_texture.fbx",
    "glTF2/BoxTextured-glTF/BoxTextured.gltf",
    "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
    "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
    "PLY/cube.ply",
    "STL/sphereWithHole.stl",
    "X/test.x",
};
const char* const assimpFolder = "/usr/share/assimp/models/";

// An uncompressed 24-bit TGA, bottom row first: stripes whose colour and width follow
// `index`, so that no two boxes share an image.
void writeTexture(const std::string& path, int index)
{
    std::ofstream file(path, std::ios::binary);
    const std::uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     textureSize & 0xff, textureSize >> 8, textureSize & 0xff, textureSize >> 8,
                                     24, 0};
    file.write(reinterpret_cast<const char*>(header), sizeof(header));
    std::vector<char> row(textureSize * 3);
    for (int y = 0; y < textureSize; ++y) {
        for (int x = 0; x < textureSize; ++x) {
            const bool stripe = ((x + y) / (4 + index)) % 2 == 0;
            row[x * 3 + 0] = static_cast<char>(stripe ? 40 + 8 * index : 230);
            row[x * 3 + 1] = static_cast<char>(stripe ? 200 - 6 * index : 230);
            row[x * 3 + 2] = static_cast<char>(stripe ? 90 : 230);
        }
        file.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

// A textured box of `size` units, with its material and texture beside it.
std::string writeBox(const ScratchDir& scratch, int index)
{
    const std::string name = "box" + std::to_string(index);
    writeTexture(scratch.path(name + ".tga"), index);
    scratch.write(name + ".mtl", "newmtl crate\nKd 1 1 1\nmap_Kd " + name + ".tga\n");
    const float s = 0.5f + 0.1f * static_cast<float>(index);
    std::string obj = "mtllib " + name + ".mtl\n";
    for (int corner = 0; corner < 8; ++corner)
        obj += "v " + std::to_string(corner & 1 ? s : -s) + " " + std::to_string(corner & 2 ? s : -s) + " " +
               std::to_string(corner & 4 ? s : -s) + "\n";
    obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl crate\n";
    // Each face's corners counter-clockwise seen from outside (OBJ counts from 1).
    const int faces[6][4] = {{1, 5, 7, 3}, {2, 4, 8, 6}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 3, 4, 2}, {5, 6, 8, 7}};
    for (const auto& face : faces)
        obj += "f " + std::to_string(face[0]) + "/1 " + std::to_string(face[1]) + "/2 " + std::to_string(face[2]) +
               "/3 " + std::to_string(face[3]) + "/4\n";
    return scratch.write(name + ".obj", obj);
}

void print(const char* when, const GlCensus& census)
{
    std::fprintf(stderr, "viewer soak: %-28s resident %7.1f MiB  live GL objects:", when,
                 static_cast<double>(census.resident) / (1 << 20));
    for (std::size_t k = 0; k < GlCensus::kindCount; ++k)
        std::fprintf(stderr, " %s %u", GlCensus::kindName(k), census.live[k]);
    std::fprintf(stderr, "\n");
}

// After two frames of the model, with freed heap memory handed back to the system.
GlCensus censusAfter(App& app)
{
    for (int i = 0; i < 2; ++i)
        app.runFrame(1.0f / 60.0f);
    glFinish();
    malloc_trim(0);
    return GlCensus::take();
}

bool verdict(const GlCensus& first, const GlCensus& last)
{
    bool passed = true;
    const long growth = last.resident - first.resident;
    std::fprintf(stderr, "viewer soak: resident memory grew %.1f MiB (at most %.1f MiB)\n",
                 static_cast<double>(growth) / (1 << 20), static_cast<double>(residentSlackBytes) / (1 << 20));
    if (growth > residentSlackBytes) {
        std::fprintf(stderr, "viewer soak: FAIL: resident memory did not come back\n");
        passed = false;
    }
    for (std::size_t k = 0; k < GlCensus::kindCount; ++k) {
        std::fprintf(stderr, "viewer soak: %s: %u live after the first model, %u after the last\n",
                     GlCensus::kindName(k), first.live[k], last.live[k]);
        if (last.live[k] > first.live[k]) {
            std::fprintf(stderr, "viewer soak: FAIL: %u more %s\n", last.live[k] - first.live[k],
                         GlCensus::kindName(k));
            passed = false;
        }
    }
    return passed;
}

} // namespace

int main()
{
    ScratchDir scratch;
    std::vector<std::string> boxes;
    for (int i = 0; i < boxCount; ++i)
        boxes.push_back(writeBox(scratch, i));
    std::vector<std::string> models;
    for (const char* model : assimpModels)
        models.push_back(assimpFolder + std::string(model));

    AppSettings settings;
    settings.title = "ZarvoLight viewer soak";
    settings.width = 640;
    settings.height = 360;
    auto* app = new App(settings);
    auto* viewer = new ZarvoViewer::Viewer();
    app->pushLayer(viewer);

    int opened = 0;
    int refused = 0;
    const auto open = [&](const std::string& path) {
        (viewer->open(path) ? opened : refused) += 1;
        app->runFrame(1.0f / 60.0f);
    };
    for (const std::string& model : models)
        open(model);
    print("after the first pass", censusAfter(*app));

    open(boxes[0]);
    const GlCensus first = censusAfter(*app);
    print("after the first model", first);
    opened = 0;
    refused = 0;
    // 49 models in turn, the assimp models between the boxes.
    for (int i = 1; i < boxCount; ++i) {
        open(boxes[i]);
        open(models[static_cast<std::size_t>(i - 1) % models.size()]);
    }
    open(models.back());
    std::fprintf(stderr, "viewer soak: %d models opened in turn, %d refused\n", opened, refused);
    print("after the last model", censusAfter(*app));
    open(boxes[0]);
    const GlCensus last = censusAfter(*app);
    print("after the first model again", last);

    const bool passed = verdict(first, last);
    delete app;
    std::fprintf(stderr, "viewer soak: %s\n", passed ? "PASS" : "FAIL");
    return passed ? 0 : 1;
}
