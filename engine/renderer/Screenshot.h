#pragma once

#include <filesystem>
#include <string_view>

namespace ZarvoLight {

// Saves the finished frame (the window's, or the headless buffer's) as a PNG file.
class Screenshot {
public:
    // Reads the lower-left `width` x `height` pixels of the default frame buffer's back
    // buffer in one read-back: called after the frame (GUI included) is drawn and before
    // the buffers are swapped, that is the frame about to be shown. Writes them as an
    // 8-bit RGB PNG with rows top-down to <folder>/<prefix>-<YYYYMMDD>-<HHMMSS>.png,
    // creating the folder; a name already taken gets "-2", "-3"... Logs and returns the
    // file's absolute path; on failure logs why and returns an empty path. Leaves the
    // read frame buffer binding and pack alignment as they were.
    static std::filesystem::path save(int width, int height, const std::filesystem::path& folder,
                                      std::string_view prefix);
    // The same read-back written to `file` as named (replacing a file there), creating
    // its folder; as RGBA `withAlpha`, for a frame whose alpha is its coverage (a
    // transparent background) and whose colour is premultiplied by it, written straight
    // as a PNG holds it: otherwise the alpha holds whatever the passes left there.
    // Logs "Saved screenshot <file>" and returns true, or logs why not.
    static bool saveAs(int width, int height, const std::filesystem::path& file, bool withAlpha = false);
};

} // namespace ZarvoLight
