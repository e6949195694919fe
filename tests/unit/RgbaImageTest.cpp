/*
 * Feeds RgbaImage::load a missing path, a folder, an empty file and a text file, and checks that
 * each gives an empty image with the expected failure text.
 */
#include "renderer/RgbaImage.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using ZarvoLight::RgbaImage;

// Texture names from model files may name anything: none of these may throw.
TEST(RgbaImage, AFileThatIsNoImageGivesAnEmptyImageWithItsReason)
{
    const ScratchDir folder;
    // The second case loads this directory: a path that exists but is no regular file must give
    // the same reason as a missing one.
    std::filesystem::create_directories(folder.path() / "textures");
    const struct {
        std::string path;
        std::string failure;
    } cases[] = {
        {folder.path("missing.png"), "cannot be opened"},
        {folder.path("textures"), "cannot be opened"},
        {folder.write("empty.png", ""), "no image data"},
        {folder.write("notes.png", "not an image"), "unknown image type"},
    };
    for (const auto& test : cases) {
        const RgbaImage image = RgbaImage::load(test.path);
        EXPECT_TRUE(image.isEmpty()) << test.path;
        EXPECT_EQ(image.getFailure(), test.failure) << test.path;
    }
}
