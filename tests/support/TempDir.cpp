/*
 * Makes a randomly named temporary folder and deletes it again on destruction.
 */
#include "TempDir.h"

#include <fstream>
#include <random>
#include <system_error>

TempDir::TempDir()
{
    std::random_device random;
    do {
        // create_directory returns false for a folder that already exists, so a taken name draws
        // another number; other errors throw and end the loop.
        folder = std::filesystem::temp_directory_path() / ("zarvo-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder));
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string TempDir::path(const std::string& name) const
{
    return (folder / name).string();
}

std::string TempDir::write(const std::string& name, const std::string& content) const
{
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
}
