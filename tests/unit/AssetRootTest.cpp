#include "AssetRoot.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(AssetRoot, WorkingDirectoryThenTheExecutablesFolderAndItsParents)
{
    ScratchDir scratch;
    const fs::path root = scratch.path();
    scratch.write("project/assets/paths/cameraPath.path", "");
    scratch.write("project/build/demo/ZarvoDemo", "");
    scratch.write("elsewhere/ZarvoDemo", "");
    fs::create_directories(root / "work/assets");
    fs::create_directories(root / "empty");

    const struct {
        const char* workingDirectory;
        const char* executable;
        fs::path expected;
    } cases[] = {
        {"work", "project/build/demo/ZarvoDemo", root / "work"},
        {"empty", "project/build/demo/ZarvoDemo", root / "project"},
        {"empty", "project/ZarvoDemo", root / "project"},
        {"empty", "elsewhere/ZarvoDemo", fs::path()},
    };
    for (const auto& c : cases) {
        WorkingDirectory inside(root / c.workingDirectory);
        EXPECT_EQ(fs::weakly_canonical(ZarvoDemo::findAssetRoot(root / c.executable)),
                  fs::weakly_canonical(c.expected))
            << c.workingDirectory << " " << c.executable;
    }
}

} // namespace
