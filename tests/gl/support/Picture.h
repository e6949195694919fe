#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Draws that a test makes go to the lower-left `width` x `height` pixels of whatever
// frame buffer it binds; the window's viewport comes back when this goes.
class SmallViewport {
public:
    SmallViewport(int width, int height);
    ~SmallViewport();
    SmallViewport(const SmallViewport&) = delete;
    SmallViewport& operator=(const SmallViewport&) = delete;
};

// 8-bit RGBA pixels, rows from the top, as a PNG stores them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads a PNG as 8-bit RGBA; an empty image when it cannot.
Image readPng(const std::string& path);

// Writes an 8-bit RGBA PNG, creating its folder.
void writePng(const std::string& path, const Image& image);

// Writes <build>/golden-actual/<name>.png, where a failing comparison leaves its pictures.
void writeActual(const std::string& name, const Image& image);

// The lower-left `width` x `height` pixels of the frame buffer bound for reading.
Image readImage(int width, int height);

// Compares with tests/gl/golden/<name>.png by the largest and the mean channel
// difference. A mismatch writes the actual picture to <build>/golden-actual/<name>.png;
// with ZARVO_UPDATE_GOLDEN=1 in the environment the golden is rewritten instead.
void expectMatchesGolden(const Image& actual, const std::string& name, int maxDifference = 0,
                         double meanDifference = 0.0);
