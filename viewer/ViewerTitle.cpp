/*
 * Builds the title from the path's text alone, without touching the disk.
 */
#include "ViewerTitle.h"

#include <filesystem>

namespace ZarvoViewer {

std::string viewerTitle(const std::string& modelPath)
{
    const std::string title = "ZarvoLight viewer";
    if (modelPath.empty())
        return title;
    // "a/fox.obj" adds "fox.obj"; "a/" has an empty filename, so the title ends at the dash.
    return title + " \u2014 " + std::filesystem::path(modelPath).filename().string();
}

} // namespace ZarvoViewer
