/*
 * Picks a program's settings folder from the first absolute path among XDG_CONFIG_HOME, HOME and
 * the account's home.
 */
#include "core/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace ZarvoLight {

namespace fs = std::filesystem;

namespace {

bool isAbsolute(const char* path)
{
    // Null and empty strings both fail, so unset and empty variables count alike.
    return path && path[0] == '/';
}

const char* accountHome()
{
    const passwd* account = getpwuid(getuid());
    // Points into storage a later getpwuid call may overwrite, so use it at once.
    return account ? account->pw_dir : nullptr;
}

} // namespace

fs::path UserFolders::config(std::string_view program, const char* xdgConfigHome, const char* home)
{
    if (isAbsolute(xdgConfigHome))
        return fs::path(xdgConfigHome) / program;
    if (isAbsolute(home))
        return fs::path(home) / ".config" / program;
    return {};
}

fs::path UserFolders::config(std::string_view program)
{
    const char* home = std::getenv("HOME");
    return config(program, std::getenv("XDG_CONFIG_HOME"), isAbsolute(home) ? home : accountHome());
}

} // namespace ZarvoLight
