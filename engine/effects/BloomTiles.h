#pragma once

#include "renderer/FrameBufferTexture.h"
#include "renderer/Shader.h"

#include <GL/glew.h>

#include <memory>

namespace ZarvoLight {

// The tiles of the bloom's bright image that each pass of its blur can make non-zero:
// every tile within that pass's reach of a pixel that is not zero. Once a frame the GPU
// finds them (`mark`) and lists them in one draw command per pass, which that pass draws
// (`draw`): six vertices, two triangles, per listed tile. The CPU never reads the lists.
//
// Elsewhere the blur of an all-zero neighbourhood is zero, so a pass need not shade
// there: its target only has to hold zero (see PostProcessing::applyBloomBlur).
class BloomTiles {
public:
    // Side of a tile in pixels; TILE_SIZE in BloomTiles.comp and GaussianBlur.vert.
    static constexpr int tileSize = 32;
    // The blur's passes, alternating horizontal and vertical, the first horizontal.
    // Each 9-tap pass carries light 4 pixels further along its axis, so after all ten it
    // has come `reach` pixels along each. PASSES and PASS_REACH in BloomTiles.comp. Not
    // beyond a tile, so a lit pixel reaches at most its own tile's eight neighbours.
    static constexpr unsigned passes = 10;
    static constexpr int reach = 20;
    static_assert(reach <= tileSize, "a lit pixel must reach no further than the next tile");

    // Builds the marking program; `resize` gives the image's size before the first use.
    BloomTiles();
    BloomTiles(const BloomTiles&) = delete;
    BloomTiles& operator=(const BloomTiles&) = delete;
    ~BloomTiles();

    // For images of width x height pixels. Every list then holds the whole image until
    // the next `mark`.
    void resize(int width, int height);

    // Lists, for each pass, the tiles of `bright`, an image of the size given to
    // `resize`, that the blur can make non-zero by the end of that pass. Binds `bright`
    // to texture unit 7 and its own program (the shader library's active program is no
    // longer current).
    void mark(const FrameBufferTexture& bright);
    // Draws the tiles listed for `pass` into the bound frame buffer with the bound
    // program, filled whatever the polygon mode (which it leaves as it found it). The
    // program's vertex stage finds the tiles in shader storage block binding 3 (see
    // GaussianBlur.vert): vertex n is corner n % 6 of tile n / 6. One draw of all tiles,
    // as instances cost a software renderer far more than vertices.
    void draw(unsigned pass) const;

    // The buffer that holds, for each pass, its draw command (four GLuint: vertex count,
    // six per listed tile; instance count 1; first vertex; base instance) at
    // `commandOffset` and its listed tiles at `listOffset`, in no particular order, each
    // x in the low 16 bits and y in the high 16, in tiles from the bottom left. Where
    // more than half the tiles would be listed, the one entry `wholeImage` stands for
    // them: one quad costs less to draw.
    GLuint getBuffer() const { return buffer; }
    static constexpr GLintptr commandOffset(unsigned pass) { return GLintptr(pass) * 4 * GLintptr(sizeof(GLuint)); }
    GLintptr listOffset(unsigned pass) const;
    static constexpr GLuint wholeImage = 0xFFFFFFFFu;

private:
    GLsizeiptr tileCount() const;

    std::unique_ptr<Shader> program;
    GLuint buffer = 0;
    GLuint vertexArray = 0;
    int tilesX = 0;
    int tilesY = 0;
    // In GLuint; each list starts where a storage block's binding may.
    GLsizeiptr firstList = 0;
    GLsizeiptr listStride = 0;
};

} // namespace ZarvoLight
