#pragma once

#include <string>

namespace AssetGen {

// Writes <root>/assets/textures/snowflake.png: a white six-fold snowflake with soft
// alpha edges on a fully transparent background (the particle sprite).
bool writeSnowflake(const std::string& root);

} // namespace AssetGen
