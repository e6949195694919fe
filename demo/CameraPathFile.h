#pragma once

#include <filesystem>
#include <string>

namespace ZarvoDemo {

// The camera path file: read at start and by "Load", appended by "Capture", emptied by
// "Delete". Run from a build tree, all of these use the committed file
// (assets/paths/cameraPath.path below the working directory). An installed demo keeps
// the user's path in the user's own folder instead, since the installation may be
// read-only and is shared: until the user first records, it reads the installed file
// (so a newer package's path still plays); the first "Capture" copies that file there
// and appends, so the user's key points extend the flight they saw, and the first
// "Delete" leaves an empty one there.
class CameraPathFile {
public:
    // The committed or installed file, relative to the working directory.
    static constexpr const char* shipped = "assets/paths/cameraPath.path";

    // From now on the user's copy is kept in `userFolder`. Empty when the user has no
    // folder (no home): the shipped file is still read, and writes fail with a log line.
    static void keepUserCopyIn(const std::filesystem::path& userFolder);

    // The user's copy once it exists, else the shipped file.
    static std::string forReading();
    // The file to write: the user's copy, made first (folder and contents) when it does
    // not exist yet. `copyShipped` is false for a write that replaces the contents.
    // A copy that cannot be made is logged; the path is returned all the same, and the
    // writer's own failure names it.
    static std::string forWriting(bool copyShipped);

private:
    static bool keepsUserCopy;
    static std::filesystem::path userCopy;
};

} // namespace ZarvoDemo
