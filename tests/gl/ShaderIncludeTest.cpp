#include "renderer/RenderHub.h"
#include "renderer/ScreenQuadBuffer.h"
#include "renderer/ShaderLibrary.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr const char* includingShader = "IncludingShader";

// A two-file program whose fragment stage takes its colour from an included piece,
// which the tests rewrite.
class ShaderIncludeTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        vertex = folder.write("Quad.vert", "#version 430 core\nlayout(location = 0) in vec2 a_Position;\n"
                                           "void main() { gl_Position = vec4(a_Position, 0.0, 1.0); }\n");
        fragment = folder.write("Quad.frag", "#version 430 core\n#include \"pieces/Color.glsl\"\n"
                                             "out vec4 FragColor;\nvoid main() { FragColor = vec4(pieceColor(), 1.0); }\n");
        piece = folder.path() / "pieces" / "Color.glsl";
        writePiece("vec3 pieceColor() { return vec3(1.0, 0.0, 0.0); }\n");
        ShaderLibrary::load(includingShader, vertex, fragment);
    }

    // Its write time set apart from the last, which a coarse file system might repeat.
    void writePiece(const std::string& text)
    {
        const bool existed = std::filesystem::exists(piece);
        const auto lastWrite = existed ? std::filesystem::last_write_time(piece) : std::filesystem::file_time_type{};
        folder.write("pieces/Color.glsl", text);
        if (existed)
            std::filesystem::last_write_time(piece, lastWrite + std::chrono::seconds(1));
    }

    Rgba drawnColor() const
    {
        const SmallViewport viewport(4, 4);
        RenderHub::clear();
        ShaderLibrary::use(includingShader);
        RenderHub::drawArrays(quad);
        return readPixel(1, 1);
    }

    ScratchDir folder;
    std::string vertex;
    std::string fragment;
    std::filesystem::path piece;
    std::shared_ptr<ScreenQuadBuffer> quad = std::make_shared<ScreenQuadBuffer>();
};

// Writing an included piece, not only the stage file, rebuilds the program.
TEST_F(ShaderIncludeTest, AWrittenPieceRebuildsItsProgram)
{
    EXPECT_EQ(drawnColor().r, 1.0f);
    writePiece("vec3 pieceColor() { return vec3(0.0, 1.0, 0.0); }\n");
    ShaderLibrary::reloadChanged();
    const Rgba color = drawnColor();
    EXPECT_EQ(color.r, 0.0f);
    EXPECT_EQ(color.g, 1.0f);
}

// A driver error in a piece names that piece and the line in it, not the stage file.
TEST_F(ShaderIncludeTest, AnErrorInAPieceNamesThePieceAndItsLine)
{
    writePiece("// the colour\nvec3 pieceColor() { return vec3(0.0, 1.0, 0.0) oops; }\n");
    LogCapture errors(spdlog::level::err);
    ShaderLibrary::reloadChanged();
    takeGlErrors();
    const std::vector<std::string> messages = errors.messages();
    ASSERT_FALSE(messages.empty());
    const std::string& message = messages[0];
    EXPECT_EQ(message.rfind("Failed to compile fragment shader " + fragment + ":\n" + piece.string() + ":2(", 0), 0u)
        << message;
    // The source given to the driver names its lines the same way.
    EXPECT_NE(message.find(piece.string() + "(2): vec3 pieceColor() { return vec3(0.0, 1.0, 0.0) oops; }\n"),
              std::string::npos)
        << message;
}

} // namespace
