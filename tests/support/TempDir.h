#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path a file of that name has in the folder.
    std::string path(const std::string& name) const;
    // Writes `content` byte for byte into the named file; returns its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path folder;
};
