#pragma once

#include "renderer/FrameBufferTexture.h"
#include "renderer/Shader.h"

#include <GL/glew.h>

#include <memory>

namespace ZarvoLight {

// The tiles of the bloom's bright image that its blur can make non-zero: every tile
// within the blur's reach of a pixel that is not zero. Once a frame the GPU finds them
// (`mark`) and lists them in the draw command that each blur pass draws (`draw`): six
// vertices, two triangles, per listed tile. The CPU never reads the list.
//
// Elsewhere the blur of an all-zero neighbourhood is zero, so a pass need not shade
// there: its target only has to hold zero (see PostProcessing::applyBloomBlur).
class BloomTiles {
public:
    // Side of a tile in pixels; TILE_SIZE in BloomTiles.comp and GaussianBlur.vert.
    static constexpr int tileSize = 32;
    // How far the ten 9-tap passes carry a pixel's light along each axis: 4 pixels a
    // pass, five passes along each. REACH in BloomTiles.comp. Not beyond a tile, so a
    // lit pixel reaches at most its own tile's eight neighbours.
    static constexpr int reach = 20;
    static_assert(reach <= tileSize, "a lit pixel must reach no further than the next tile");

    // Builds the marking program; `resize` gives the image's size before the first use.
    BloomTiles();
    BloomTiles(const BloomTiles&) = delete;
    BloomTiles& operator=(const BloomTiles&) = delete;
    ~BloomTiles();

    // For images of width x height pixels. The list then holds the whole image until
    // the next `mark`.
    void resize(int width, int height);

    // Lists the tiles of `bright`, an image of the size given to `resize`, that the blur
    // can make non-zero. Binds `bright` to texture unit 7 and its own program (the
    // shader library's active program is no longer current).
    void mark(const FrameBufferTexture& bright);
    // Draws the listed tiles into the bound frame buffer with the bound program, filled
    // whatever the polygon mode (which it leaves as it found it). The program's vertex
    // stage finds the tiles in shader storage block binding 3 (see GaussianBlur.vert):
    // vertex n is corner n % 6 of tile n / 6. One draw of all tiles, as instances cost
    // a software renderer far more than vertices.
    void draw() const;

    // The buffer that holds the draw command (four GLuint: vertex count, six per listed
    // tile; instance count 1; first vertex; base instance), a GLuint of its own, then
    // the listed tiles in no particular order, each x in the low 16 bits and y in the
    // high 16, in tiles from the bottom left. Where more than half the tiles would be
    // listed, the one entry `wholeImage` stands for them: one quad costs less to draw.
    GLuint getBuffer() const { return buffer; }
    static constexpr GLuint wholeImage = 0xFFFFFFFFu;

private:
    std::unique_ptr<Shader> program;
    GLuint buffer = 0;
    GLuint vertexArray = 0;
    int tilesX = 0;
    int tilesY = 0;
};

} // namespace ZarvoLight
