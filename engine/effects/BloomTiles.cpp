#include "effects/BloomTiles.h"

#include "core/EngineAssets.h"
#include "core/Log.h"

#include <vector>

namespace ZarvoLight {

namespace {

// The buffer's layout in GLuint: the draw command, a count of finished work groups, the
// list of tiles, one mark per tile.
constexpr GLsizeiptr commandWords = 4;
constexpr GLsizeiptr headerWords = commandWords + 1;
constexpr GLsizeiptr vertexCountWord = 0;
constexpr GLsizeiptr instanceCountWord = 1;
constexpr GLuint verticesPerTile = 6;
constexpr GLuint tilesBinding = 3;
constexpr unsigned brightUnit = 7;

constexpr GLintptr bytes(GLsizeiptr words)
{
    return words * static_cast<GLsizeiptr>(sizeof(GLuint));
}

int tilesAcross(int pixels)
{
    return (pixels + BloomTiles::tileSize - 1) / BloomTiles::tileSize;
}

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

void BloomTiles::resize(int width, int height)
{
    tilesX = tilesAcross(width);
    tilesY = tilesAcross(height);
    const GLsizeiptr tiles = static_cast<GLsizeiptr>(tilesX) * tilesY;
    std::vector<GLuint> words(static_cast<std::size_t>(headerWords + 2 * tiles), 0);
    words[vertexCountWord] = verticesPerTile;
    words[instanceCountWord] = 1;
    words[headerWords] = wholeImage;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes(static_cast<GLsizeiptr>(words.size())), words.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Without its program the whole image stays listed, and the blur is what it was before tiles.
void BloomTiles::mark(const FrameBufferTexture& bright)
{
    if (!program->isLinked())
        return;
    const GLsizeiptr tiles = static_cast<GLsizeiptr>(tilesX) * tilesY;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    // An empty list, no work group finished and no marks.
    glClearBufferSubData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, bytes(vertexCountWord), bytes(1), GL_RED_INTEGER,
                         GL_UNSIGNED_INT, nullptr);
    glClearBufferSubData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, bytes(commandWords), bytes(1 + 2 * tiles),
                         GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tilesBinding, buffer);
    program->bind();
    bright.bind(brightUnit);
    // One work group per tile, the tiles that overhang the image's edge among them.
    glDispatchCompute(static_cast<GLuint>(tilesX), static_cast<GLuint>(tilesY), 1);
    // The blur reads the list as its draw command and from its vertex stage.
    glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tilesBinding, 0);
}

void BloomTiles::draw() const
{
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindVertexArray(vertexArray);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tilesBinding, buffer);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
    glDrawArraysIndirect(GL_TRIANGLES, nullptr);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tilesBinding, 0);
    glBindVertexArray(0);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}

} // namespace ZarvoLight
