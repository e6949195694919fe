#include "effects/BloomTiles.h"

#include "core/EngineAssets.h"
#include "core/Log.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ZarvoLight {

namespace {

// The buffer's layout in GLuint: a draw command per pass, a count of the tiles looked
// at, a mark per tile, then the lists, one per pass.
constexpr GLsizeiptr commandWords = 4;
constexpr GLsizeiptr headerWords = BloomTiles::passes * commandWords + 1;
constexpr GLuint verticesPerTile = 6;
constexpr GLuint tilesBinding = 3;
// The work group's size in BloomTiles.comp.
constexpr GLsizeiptr tilesPerGroup = 8;
constexpr unsigned brightUnit = 7;

constexpr GLsizeiptr bytes(GLsizeiptr words)
{
    return words * static_cast<GLsizeiptr>(sizeof(GLuint));
}

int tilesAcross(int pixels)
{
    return (pixels + BloomTiles::tileSize - 1) / BloomTiles::tileSize;
}

// Each frame starts from empty lists and no tile looked at.
constexpr std::array<GLuint, headerWords> emptyHeader()
{
    std::array<GLuint, headerWords> words{};
    for (unsigned pass = 0; pass < BloomTiles::passes; ++pass)
        words[pass * commandWords + 1] = 1;
    return words;
}
constexpr std::array<GLuint, headerWords> emptyHeaderWords = emptyHeader();

} // namespace

BloomTiles::BloomTiles() : program(std::make_unique<Shader>(EngineAssets::file("shaders/BloomTiles.comp"), true))
{
    if (!program->isLinked())
        Log::getLogger()->error("Failed to build the bloom's tile marking; the blur covers the whole image");
    glGenBuffers(1, &buffer);
    // The tiles' vertices need no attributes, but a core profile draws only with a vertex array.
    glGenVertexArrays(1, &vertexArray);
}

BloomTiles::~BloomTiles()
{
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
}

GLsizeiptr BloomTiles::tileCount() const
{
    return static_cast<GLsizeiptr>(tilesX) * tilesY;
}

GLintptr BloomTiles::listOffset(unsigned pass) const
{
    return bytes(firstList + GLsizeiptr(pass) * listStride);
}

void BloomTiles::resize(int width, int height)
{
    tilesX = tilesAcross(width);
    tilesY = tilesAcross(height);
    GLint alignment = 4;
    glGetIntegerv(GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT, &alignment);
    const GLsizeiptr alignWords = std::max<GLsizeiptr>(1, alignment / GLint(sizeof(GLuint)));
    const auto aligned = [alignWords](GLsizeiptr words) { return (words + alignWords - 1) / alignWords * alignWords; };
    firstList = aligned(headerWords + tileCount());
    listStride = aligned(tileCount());

    std::vector<GLuint> words(static_cast<std::size_t>(firstList + passes * listStride), 0);
    std::copy(emptyHeaderWords.begin(), emptyHeaderWords.end(), words.begin());
    for (unsigned pass = 0; pass < passes; ++pass) {
        words[pass * commandWords] = verticesPerTile;
        words[static_cast<std::size_t>(listOffset(pass) / bytes(1))] = wholeImage;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes(static_cast<GLsizeiptr>(words.size())), words.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Without its program every list stays the whole image, and the blur is what it was
// before tiles.
void BloomTiles::mark(const FrameBufferTexture& bright)
{
    if (!program->isLinked())
        return;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, bytes(headerWords), emptyHeaderWords.data());
    glClearBufferSubData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, bytes(headerWords), bytes(tileCount()), GL_RED_INTEGER,
                         GL_UNSIGNED_INT, nullptr);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tilesBinding, buffer);
    program->bind();
    // Word indices past the header.
    const auto word = [](GLintptr offset) { return static_cast<int>(offset / bytes(1) - headerWords); };
    program->setInt("u_Lists", word(listOffset(0)));
    program->setInt("u_ListStride", static_cast<int>(listStride));
    bright.bind(brightUnit);
    // One invocation per tile, the tiles that overhang the image's edge among them.
    glDispatchCompute(static_cast<GLuint>((tileCount() + tilesPerGroup - 1) / tilesPerGroup), 1, 1);
    // The blur reads the lists as its draw commands and from its vertex stage.
    glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tilesBinding, 0);
}

void BloomTiles::draw(unsigned pass) const
{
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindVertexArray(vertexArray);
    glBindBufferRange(GL_SHADER_STORAGE_BUFFER, tilesBinding, buffer, listOffset(pass), bytes(listStride));
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
    glDrawArraysIndirect(GL_TRIANGLES, reinterpret_cast<const void*>(commandOffset(pass)));
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tilesBinding, 0);
    glBindVertexArray(0);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}

} // namespace ZarvoLight
