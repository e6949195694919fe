/*
 * Checks textures built from image files and for a frame buffer through what OpenGL then holds:
 * sampled colours, level sizes, raw texels and logged errors. Tests that read files write small
 * images into a scratch folder first, so each expected texel is known from the code. The cube map
 * tests share one formula, facePixel, which writeFaces stores in the files and expectFace compares
 * with the uploaded faces. Log captures are set up before the texture under test, because the
 * constructor does the loading and reports failures.
 */
#include "renderer/FrameBufferTexture.h"
#include "renderer/MaterialTexture.h"
#include "renderer/SkyboxTexture.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "ScratchDir.h"
#include "TextureProbe.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <array>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

using TextureTest = GlTest;

using Pixels = std::vector<unsigned char>;

// Rows are passed tightly packed, so the stride is width * channels. A failed write marks the test
// as failed but still returns the path.
std::string writePng(const ScratchDir& folder, const std::string& name, int width, int height,
                     int channels, const Pixels& pixels)
{
    const std::string path = folder.path(name);
    EXPECT_NE(stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels), 0);
    return path;
}

TEST_F(TextureTest, AGreyPngArrivesAsOpaqueRgbaWithTheFileTopRowAtVZero)
{
    ScratchDir folder;
    // Rows in file order: the top row first.
    const std::string path = writePng(folder, "grey.png", 2, 2, 1, {10, 200, 90, 255});
    const MaterialTexture texture(path, 0);
    texture.bind(0);
    const TextureProbe probe;

    // The coordinates are the texel centres of a 2 x 2 image, (0 + 0.5) / 2 = 0.25 and (1 + 0.5) /
    // 2 = 0.75, so even linear filtering yields a single texel's value.
    const struct {
        glm::vec2 coordinate;
        float grey;
    } texels[] = {{{0.25f, 0.25f}, 10}, {{0.75f, 0.25f}, 200}, {{0.25f, 0.75f}, 90}, {{0.75f, 0.75f}, 255}};
    for (const auto& texel : texels) {
        const Rgba pixel = probe.sample(texel.coordinate);
        EXPECT_NEAR(pixel.r, texel.grey / 255.0f, 1e-3f) << texel.coordinate.x << ", " << texel.coordinate.y;
        EXPECT_EQ(pixel.g, pixel.r);
        EXPECT_EQ(pixel.b, pixel.r);
        EXPECT_EQ(pixel.a, 1.0f);
    }
}

TEST_F(TextureTest, MaterialTexturesRepeatAndFrameBufferTexturesClampToTheEdge)
{
    ScratchDir folder;
    const Pixels blackThenWhite = {0, 0, 0, 255, 255, 255};
    const MaterialTexture material(writePng(folder, "stripe.png", 2, 1, 3, blackThenWhite), 0);

    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    const FrameBufferTexture attachment(GL_RGBA8, GL_UNSIGNED_BYTE, 2, 1, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, attachment.getId());
    // A row here is 2 * 3 = 6 bytes, not a multiple of the default alignment of 4, so it is
    // declared as tightly packed. The setting belongs to the context, not the texture, hence the
    // return to 4 afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, blackThenWhite.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const TextureProbe probe;
    // u = 1.25 repeats to the black texel's centre, or clamps to the white edge.
    material.bind(0);
    EXPECT_EQ(probe.sample({1.25f, 0.5f}).r, 0.0f);
    attachment.bind(0);
    EXPECT_EQ(probe.sample({1.25f, 0.5f}).r, 1.0f);
    glDeleteFramebuffers(1, &frameBuffer);
}

TEST_F(TextureTest, AMissingImageIsLoggedAndLeavesAnEmptyTexture)
{
    ScratchDir folder;
    const std::string path = folder.path("none.png");
    LogCapture errors(spdlog::level::err);
    const MaterialTexture texture(path, 1);

    EXPECT_EQ(errors.messages(), std::vector<std::string>{"Failed to load texture at path: " + path});
    EXPECT_NE(texture.getId(), 0u);
    // Starts at -1 so that the 0 expected below can only come from the query: level 0 has no
    // image.
    GLint width = -1;
    glGetTextureLevelParameteriv(texture.getId(), 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
}

// Six 3 x 3 faces (an odd row length of 9 bytes), each pixel distinct. Most are RGB
// TGA files like the demo's; face 2 is a grey PNG and face 5 an RGBA PNG, which decode
// to other channel counts.
constexpr int faceSize = 3;

// Red rises with x, green with y, and red's span of 10 within a face is less than the 20 between
// faces, so swapped faces or flipped rows show up. Face 1 at (2, 1) gives 20 + 10 + 1 = 31, 30 + 7
// = 37 and 250 - 11 - 2 = 237. All results fit in a byte for six 3 x 3 faces.
std::array<unsigned char, 3> facePixel(int face, int x, int y)
{
    if (face == 2) {
        const auto grey = static_cast<unsigned char>(10 + 20 * x + 60 * y);
        return {grey, grey, grey};
    }
    return {static_cast<unsigned char>(20 * face + 5 * x + 1), static_cast<unsigned char>(30 * y + 7 * face),
            static_cast<unsigned char>(250 - 11 * face - x * y)};
}

std::vector<std::string> writeFaces(const ScratchDir& folder)
{
    std::vector<std::string> paths;
    for (int face = 0; face < 6; ++face) {
        const int channels = face == 2 ? 1 : face == 5 ? 4 : 3;
        Pixels pixels;
        for (int y = 0; y < faceSize; ++y) {
            for (int x = 0; x < faceSize; ++x) {
                const auto rgb = facePixel(face, x, y);
                // For the grey face the three components are equal, so the first one alone is
                // stored.
                pixels.insert(pixels.end(), rgb.begin(), rgb.begin() + (channels == 1 ? 1 : 3));
                if (channels == 4)
                    pixels.push_back(77);
            }
        }
        const std::string name = "face" + std::to_string(face);
        if (channels == 3) {
            paths.push_back(folder.path(name + ".tga"));
            EXPECT_NE(stbi_write_tga(paths.back().c_str(), faceSize, faceSize, 3, pixels.data()), 0);
        } else {
            paths.push_back(writePng(folder, name + ".png", faceSize, faceSize, channels, pixels));
        }
    }
    return paths;
}

// Face i of the cube map, as RGB, rows in upload order.
void expectFace(const SkyboxTexture& texture, int face)
{
    SCOPED_TRACE(face);
    // Read back as RGBA, a row is 12 bytes and needs no padding under the default pack alignment
    // of 4; RGB rows of 9 bytes would be padded.
    Pixels rgba(faceSize * faceSize * 4);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture.getId());
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    for (int y = 0; y < faceSize; ++y) {
        for (int x = 0; x < faceSize; ++x) {
            const unsigned char* texel = &rgba[static_cast<std::size_t>((y * faceSize + x) * 4)];
            const auto expected = facePixel(face, x, y);
            EXPECT_EQ((std::array<unsigned char, 3>{texel[0], texel[1], texel[2]}), expected) << x << ", " << y;
        }
    }
}

// Width of level 0 of one face: 0 if that face has no image, -1 if the query wrote nothing.
GLint faceWidth(const SkyboxTexture& texture, int face)
{
    GLint width = -1;
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture.getId());
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0,
                             GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return width;
}

TEST_F(TextureTest, SixFacesLandOnPositiveXToNegativeZInOrderAndASeventhIsIgnored)
{
    ScratchDir folder;
    std::vector<std::string> faces = writeFaces(folder);
    // No file is written at this path, so an attempt to load it would fail; the empty error log
    // below shows that it is left alone.
    faces.push_back(folder.path("seventh.tga"));
    LogCapture errors(spdlog::level::err);
    const SkyboxTexture texture(faces);

    EXPECT_EQ(errors.messages(), std::vector<std::string>{});
    for (int face = 0; face < 6; ++face)
        expectFace(texture, face);
    // Faces with 9-byte rows must not leave a changed unpack alignment behind for later uploads.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
}

TEST_F(TextureTest, AMissingFaceIsLoggedAndTheOthersLoad)
{
    ScratchDir folder;
    std::vector<std::string> faces = writeFaces(folder);
    faces[3] = folder.path("bottom.tga");
    LogCapture errors(spdlog::level::err);
    const SkyboxTexture texture(faces);

    EXPECT_EQ(errors.messages(), std::vector<std::string>{"Cubemap texture failed to load at path: " + faces[3]});
    // The missing face keeps its own empty slot: faces 4 and 5 are still expected at their places,
    // not moved up by one.
    EXPECT_EQ(faceWidth(texture, 3), 0);
    for (int face : {0, 1, 2, 4, 5})
        expectFace(texture, face);
}

} // namespace
