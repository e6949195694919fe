#pragma once

#include <string>

namespace ZarvoLight {

struct AppSettings;

// The size a program's "--window WIDTHxHEIGHT" argument asks for: each side a whole
// decimal number from 1 to Window::maxSize, and nothing else in the text (no sign, no
// spaces). Reads `text` into the settings' width and height; false, leaving them as
// they were, when it is not such a size.
bool readWindowSize(const std::string& text, AppSettings& settings);

// The sides' range, for usage texts and the message that refuses a size:
// "each side from 1 to 16384".
std::string windowSideRange();

} // namespace ZarvoLight
