#include "import/TextureLookup.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using ZarvoLight::textureCandidates;

TEST(TextureLookup, TriesTheNameAsWrittenThenItsTrailingPartsNearTheModel)
{
    const struct {
        std::string model;
        std::string name;
        std::vector<std::string> candidates;
    } cases[] = {
        {"models/m.obj", "wood.png", {"models/wood.png"}},
        // A model in the working folder: its folder is the working folder, though the
        // name as written resolves below the model path.
        {"m.obj", "wood.png", {"m.obj/wood.png", "wood.png"}},
        {"models/m.obj",
         "textures\\wood.png",
         {"models/textures\\wood.png", "models/textures/wood.png", "models/wood.png", "textures/wood.png",
          "../textures/wood.png", "../../textures/wood.png"}},
        {"models/m.obj",
         "/art/wood.png",
         {"models//art/wood.png", "/art/wood.png", "models/wood.png", "art/wood.png", "../art/wood.png",
          "../../art/wood.png"}},
        // A drive, "." or ".." ends the trailing folders.
        {"models/m.obj", "C:\\wood.png", {"models/C:\\wood.png", "models/C:/wood.png", "models/wood.png"}},
        {"models/m.obj",
         "../maps/wood.png",
         {"models/../maps/wood.png", "models/wood.png", "models/maps/wood.png", "../maps/wood.png",
          "../../maps/wood.png"}},
        {"models/m.obj", "", {"models/"}},
        // Blanks after the name: tried as written, then trimmed, each list in its order.
        {"models/sofa.obj", "Plain001.jpg\t\t", {"models/Plain001.jpg\t\t", "models/Plain001.jpg"}},
        {"models/m.obj",
         "textures/wood.png \t",
         {"models/textures/wood.png \t", "models/wood.png \t", "textures/wood.png \t", "../textures/wood.png \t",
          "../../textures/wood.png \t", "models/textures/wood.png", "models/wood.png", "textures/wood.png",
          "../textures/wood.png", "../../textures/wood.png"}},
        {"models/m.obj", " \t", {"models/ \t"}},
        // Written on another machine: at most three trailing folders, from the model's
        // folder and up to three above it, each place once.
        {"models/FBX/spider.fbx",
         "D:\\projects\\assimp_int\\test\\models\\OBJ\\drkwood2.jpg",
         {"models/FBX/D:\\projects\\assimp_int\\test\\models\\OBJ\\drkwood2.jpg",
          "models/FBX/D:/projects/assimp_int/test/models/OBJ/drkwood2.jpg", "models/FBX/drkwood2.jpg",
          "models/FBX/OBJ/drkwood2.jpg", "models/FBX/models/OBJ/drkwood2.jpg",
          "models/FBX/test/models/OBJ/drkwood2.jpg", "models/OBJ/drkwood2.jpg", "models/models/OBJ/drkwood2.jpg",
          "models/test/models/OBJ/drkwood2.jpg", "OBJ/drkwood2.jpg", "test/models/OBJ/drkwood2.jpg",
          "../OBJ/drkwood2.jpg", "../models/OBJ/drkwood2.jpg", "../test/models/OBJ/drkwood2.jpg"}},
        {"/data/FBX/spider.fbx",
         "D:\\OBJ\\wood.jpg",
         {"/data/FBX/D:\\OBJ\\wood.jpg", "/data/FBX/D:/OBJ/wood.jpg", "/data/FBX/wood.jpg", "/data/FBX/OBJ/wood.jpg",
          "/data/OBJ/wood.jpg", "/OBJ/wood.jpg"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(textureCandidates(test.model, test.name), test.candidates) << test.model << " names " << test.name;
}

// On disk: each candidate as written first, in order; then each ignoring the case of
// every part, folders included, in the same order.
TEST(TextureLookup, FindsTheFileAsWrittenFirstThenIgnoringCase)
{
    using Found = ZarvoLight::TextureFile::Found;
    const struct {
        const char* name;
        // Files below the scratch folder; a name ending in '/' is a folder.
        std::vector<std::string> files;
        std::string texture;
        // Relative to the scratch folder.
        std::string path;
        Found found;
    } cases[] = {
        {"as written", {"models/IMAGE1.jpg"}, "IMAGE1.jpg", "models/IMAGE1.jpg", Found::AsWritten},
        {"the file name's case differs", {"models/IMAGE1.jpg"}, "IMAGE1.JPG", "models/IMAGE1.jpg",
         Found::IgnoringCase},
        {"a folder's case differs too",
         {"models/Textures/wood.png"},
         "textures\\WOOD.PNG",
         "models/Textures/wood.png",
         Found::IgnoringCase},
        {"a later candidate as written before an earlier one ignoring case",
         {"models/Maps/wood.png", "models/wood.png"},
         "maps/wood.png",
         "models/wood.png",
         Found::Elsewhere},
        {"ignoring case, the candidates in their order",
         {"models/Maps/wood.png", "models/WOOD.PNG"},
         "maps/Wood.png",
         "models/Maps/wood.png",
         Found::IgnoringCase},
        {"names that differ in case alone: the first in sorted order", {"models/a.PNG", "models/A.png"}, "a.png",
         "models/A.png", Found::IgnoringCase},
        {"a folder is no texture", {"models/WOOD.PNG/"}, "wood.png", "models/wood.png", Found::Nowhere},
        {"nothing", {"models/other.png"}, "wood.png", "models/wood.png", Found::Nowhere},
    };
    for (const auto& c : cases) {
        const ScratchDir scratch;
        for (const std::string& file : c.files) {
            if (file.back() == '/')
                std::filesystem::create_directories(scratch.path(file));
            else
                scratch.write(file, "image");
        }
        const ZarvoLight::TextureFile found = ZarvoLight::findTextureFile(scratch.path("models/m.obj"), c.texture);
        EXPECT_EQ(found.path, scratch.path(c.path)) << c.name;
        EXPECT_EQ(found.found, c.found) << c.name;
    }
}
