#pragma once

#include <memory>
#include <string>

namespace ZarvoLight {

// An OpenGL 4.3 core context without any display, on Mesa's EGL surfaceless platform,
// drawing into an off-screen pixel buffer of a fixed size. While it exists the context
// is current and frame buffer 0 is that buffer: every pass that ends on "the screen"
// ends in it, and a read-back of frame buffer 0 reads the finished frame.
class HeadlessContext {
public:
    // Null when EGL, the surfaceless platform, a pixel buffer of that size or an OpenGL
    // 4.3 core context is unavailable; `failure` then says which step failed and why.
    static std::unique_ptr<HeadlessContext> create(int width, int height, std::string& failure);

    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;
    // Releases the context and the buffer: no GL call is valid afterwards.
    ~HeadlessContext();

private:
    HeadlessContext() = default;
    // Each step returns an empty text, or why it failed.
    std::string openDisplay();
    std::string createContext(int width, int height);
    std::string loadEntryPoints() const;

    // EGL handles, kept opaque here so that the EGL header stays out of the engine's.
    void* display = nullptr;
    void* context = nullptr;
    void* surface = nullptr;
};

} // namespace ZarvoLight
