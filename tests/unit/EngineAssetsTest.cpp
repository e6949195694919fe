/*
 * Checks which folder the engine takes its own assets from. Each case fills in the known places,
 * runs the search and compares both the folder found and the candidates listed. An override stands
 * alone; otherwise the source assets come first for a program inside the build tree, then the
 * registered folder, then one beside the program. A folder counts only if it holds shaders/.
 */
#include "core/EngineAssets.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs = std::filesystem;
using ZarvoLight::EngineAssets;

namespace {

TEST(EngineAssets, OverrideThenBuildTreeThenInstalled)
{
    ScratchDir scratch;
    const fs::path root = scratch.path();
    // Folders that hold shaders/, and one that does not.
    for (const char* folder : {"override", "source/assets", "registered", "prefix/share/ZarvoLight/assets"})
        fs::create_directories(root / folder / "shaders");
    fs::create_directories(root / "empty");
    const fs::path beside = root / "prefix/share/ZarvoLight/assets";
    // The last candidate is share/ZarvoLight/assets under the parent of the program's folder:
    // prefix/bin/app gives prefix/share, while elsewhere/app gives share directly under the root.
    const fs::path besideElsewhere = root / "share/ZarvoLight/assets";

    const struct {
        const char* name;
        const char* override;
        const char* executable;
        const char* sourceAssets;
        const char* installed;
        fs::path expected;
        std::vector<fs::path> candidates;
    } cases[] = {
        {"override wins", "override", "build/demo/app", "source/assets", "registered", root / "override",
         {root / "override"}},
        {"an override without shaders is not passed over", "empty", "build/demo/app", "source/assets",
         "registered", fs::path(), {root / "empty"}},
        {"build tree", "", "build/demo/app", "source/assets", "registered", root / "source/assets",
         {root / "source/assets", root / "registered", root / "build/share/ZarvoLight/assets"}},
        {"built but the sources are gone", "", "build/demo/app", "gone", "registered", root / "registered",
         {root / "gone", root / "registered", root / "build/share/ZarvoLight/assets"}},
        {"registered by the package", "", "elsewhere/app", "source/assets", "registered", root / "registered",
         {root / "registered", besideElsewhere}},
        {"beside the installed program", "", "prefix/bin/app", "source/assets", "", beside, {beside}},
        {"none", "", "elsewhere/app", "source/assets", "", fs::path(), {besideElsewhere}},
    };
    for (const auto& c : cases) {
        EngineAssets::Places places;
        // An empty string has to become an empty path here, because joining it to root would name
        // the root folder itself and the place would count as given.
        places.override = *c.override ? root / c.override : fs::path();
        places.executable = root / c.executable;
        places.buildTree = root / "build";
        places.sourceAssets = root / c.sourceAssets;
        places.installed = *c.installed ? root / c.installed : fs::path();
        const EngineAssets::Found found = EngineAssets::search(places);
        EXPECT_EQ(found.folder, c.expected) << c.name;
        // The list holds every place that applies, whether or not it exists and even after an
        // earlier one matched: the build tree case finds source/assets and still lists the two
        // behind it.
        EXPECT_EQ(found.candidates, c.candidates) << c.name;
    }
}

// The build tree is recognised by whole folder names, through links and "..".
TEST(EngineAssets, BuildTreeHoldsTheProgramByWholeFolderNames)
{
    ScratchDir scratch;
    const fs::path root = scratch.path();
    fs::create_directories(root / "source/assets/shaders");
    fs::create_directories(root / "build/demo");
    fs::create_directory_symlink(root / "build", root / "link");

    // The link and the ".." path both resolve to a program under build. The names build-other and
    // buil catch a comparison by characters, since one begins with build and the other is the
    // beginning of it.
    const struct {
        const char* executable;
        bool fromBuildTree;
    } cases[] = {
        {"build/demo/app", true},
        {"link/demo/app", true},
        {"elsewhere/../build/app", true},
        {"build-other/app", false},
        {"buil/app", false},
    };
    for (const auto& c : cases) {
        EngineAssets::Places places;
        places.executable = root / c.executable;
        places.buildTree = root / "build";
        places.sourceAssets = root / "source/assets";
        // With no override or registered folder set, source/assets is the only place here that has
        // shaders/, so a folder is found exactly when the program is recognised as part of the
        // build tree.
        EXPECT_EQ(EngineAssets::search(places).folder.empty(), !c.fromBuildTree) << c.executable;
    }
}

} // namespace
