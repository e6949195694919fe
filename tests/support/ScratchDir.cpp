/*
 * Gives a test its own temporary folder to write in, and switches the process-wide working
 * directory for a scope.
 */
#include "ScratchDir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdlib.h>

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the six X's in place, so this string afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-test-XXXXXX").string();
    // Without a folder of its own a test would write into the repository.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    root = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root, ignored);
}

std::string ScratchDir::write(const std::string& relativePath, const std::string& content) const
{
    const std::filesystem::path file = root / relativePath;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes with this statement, so the content is written out before the
    // path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder)
    : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory()
{
    std::filesystem::current_path(previous);
}
