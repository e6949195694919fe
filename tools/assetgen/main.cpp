// assetgen: writes the demo's binary assets (model, textures, sky box, snowflake)
// under <root>/assets. Every run writes the same bytes: all randomness comes from
// fixed seeds and our own hash and noise functions.
//
//   assetgen <root>                 the build step
//   assetgen --camera-path <root>   rewrites the committed camera path file

#include "CameraPath.h"
#include "Model.h"
#include "Sky.h"
#include "Snowflake.h"
#include "Textures.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int skyFaceSize = 2048;

int usage()
{
    std::fprintf(stderr, "usage: assetgen [--camera-path] <repository root>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--camera-path") == 0)
        return AssetGen::writeCameraPath(argv[2]) ? 0 : 1;
    if (argc != 2 || argv[1][0] == '-')
        return usage();

    const std::string root = argv[1];
    auto start = std::chrono::steady_clock::now();
    bool ok = AssetGen::writeMaterialTextures(root);
    ok = AssetGen::writeSnowflake(root) && ok;
    ok = AssetGen::writeSkybox(root, skyFaceSize) && ok;
    AssetGen::ModelStats stats;
    ok = AssetGen::writeModel(root, stats) && ok;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: model of %zu objects, %zu meshes, %zu triangles; %zu textures, 6 sky faces, "
                "snowflake; %.1f s\n",
                stats.objects, stats.meshes, stats.triangles, AssetGen::materialTextureNames().size(), seconds);
    return ok ? 0 : 1;
}
