#pragma once

#include <string>

namespace ZarvoViewer {

// "ZarvoLight viewer — <file name>" for a model path, "ZarvoLight viewer" for none.
std::string viewerTitle(const std::string& modelPath);

} // namespace ZarvoViewer
