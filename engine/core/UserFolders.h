#pragma once

#include <filesystem>
#include <string_view>

namespace ZarvoLight {

// Where a program keeps what its user changes (settings, recorded files), apart from
// its installation, which may be read-only: $XDG_CONFIG_HOME/<program>, or
// $HOME/.config/<program> when XDG_CONFIG_HOME is unset, empty or relative (a relative
// value is invalid and ignored). Nothing is created.
class UserFolders {
public:
    // From given values: `xdgConfigHome` and `home` may be null (unset).
    static std::filesystem::path config(std::string_view program, const char* xdgConfigHome, const char* home);
    // From the environment; without HOME, the home folder of the user's account.
    // Empty when no home folder can be found.
    static std::filesystem::path config(std::string_view program);
};

} // namespace ZarvoLight
