#pragma once

#include <filesystem>
#include <string>

// A fresh, empty folder of its own under the system's temporary folder, removed with
// everything in it when the object goes. Tests that write files (the camera path file
// has a fixed relative name) work in one so that nothing in the repository changes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // The path a file of that name has in the folder.
    std::string path(const std::string& name) const { return (root / name).string(); }
    // Writes `content` to a file below the folder, creating the folders on the way.
    // Returns the file's path.
    std::string write(const std::string& relativePath, const std::string& content) const;

private:
    std::filesystem::path root;
};

// Makes a folder the working directory for as long as it lives, then restores the
// previous one.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous;
};
