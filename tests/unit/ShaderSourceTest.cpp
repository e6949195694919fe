#include "renderer/ShaderSource.h"

#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

// Pieces are found beside the file that includes them, numbered in the order met,
// taken once, and framed by "#line" so that each keeps its own line numbers.
TEST(ShaderSource, IncludesArePlacedWithTheirLinesAndTakenOnce)
{
    ScratchDir folder;
    const std::string main = folder.write("Main.frag", "#version 430 core\n#include \"pieces/A.glsl\"\nmain\n"
                                                        "#include \"pieces/B.glsl\"\n#include \"pieces/A.glsl\"\nend");
    folder.write("pieces/A.glsl", "a1\n#include \"B.glsl\"\na3");
    folder.write("pieces/B.glsl", "b1");

    const ShaderSource source(main);
    EXPECT_EQ(source.text(), "#version 430 core\n"
                             "// #include \"pieces/A.glsl\"\n#line 1 1\n"
                             "a1\n"
                             "// #include \"B.glsl\"\n#line 1 2\nb1\n#line 3 1\n"
                             "a3\n"
                             "#line 3 0\n"
                             "main\n"
                             "// #include \"pieces/B.glsl\"\n"
                             "// #include \"pieces/A.glsl\"\n"
                             "end\n");
    const std::vector<std::filesystem::path> files = {main, folder.path() / "pieces/A.glsl",
                                                      folder.path() / "pieces/B.glsl"};
    EXPECT_EQ(source.files(), files);
}

// A piece that includes the file it is in adds nothing; one that is missing is logged
// and read as empty, and still watched, so that writing it rebuilds the program.
TEST(ShaderSource, ACycleEndsAndAMissingPieceIsLogged)
{
    ScratchDir folder;
    const std::string main = folder.write("Main.frag", "#include \"Main.frag\"\n#include \"Missing.glsl\"\nx");
    LogCapture log;
    const ShaderSource source(main);
    EXPECT_EQ(source.text(), "// #include \"Main.frag\"\n// #include \"Missing.glsl\"\n#line 1 1\n#line 3 0\nx\n");
    EXPECT_EQ(source.files().size(), 2u);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed to open shader file: " + folder.path("Missing.glsl")});
}

// The driver's messages name the piece by its number: Mesa's "1:12(3): error" and the
// "1(12) : error" of other drivers.
TEST(ShaderSource, TheDriversMessagesNameThePiece)
{
    ScratchDir folder;
    const std::string main = folder.write("Main.frag", "#include \"Brdf.glsl\"\n");
    folder.write("Brdf.glsl", "");
    const ShaderSource source(main);
    const std::string piece = folder.path("Brdf.glsl");
    EXPECT_EQ(source.nameSources("1:12(3): error: x\n0(4) : error y\n7:1(1): unknown piece\nno number\n"),
              piece + ":12(3): error: x\n" + main + "(4) : error y\n7:1(1): unknown piece\nno number\n");
}

} // namespace
