#include "import/TextureLookup.h"

#include <gtest/gtest.h>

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
