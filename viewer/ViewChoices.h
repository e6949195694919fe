#pragma once

#include <cstddef>
#include <optional>

namespace ZarvoViewer {

// What of a model's own file the viewer shows, as the command line or the GUI asks.
struct ViewChoices {
    // Which of the file's scenes to load, in place of its default one.
    std::optional<std::size_t> scene;
    // Which of the file's cameras to look through, in place of the orbit.
    std::optional<std::size_t> camera;
    // Which of the file's material variants to show.
    std::optional<std::size_t> variant;
    // Whether the viewer's sun shines on a model that brings its own lights.
    bool sun = false;

    bool asksOfTheFile() const { return scene || camera || variant; }
};

} // namespace ZarvoViewer
