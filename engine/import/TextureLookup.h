#pragma once

#include <string>
#include <vector>

namespace ZarvoLight {

// Where a texture that a model file names may be, in the order to try, each once:
// 1. as written, below the folder of the model path up to its last '/' (the whole
//    path when it has none);
// 2. with '\' read as '/', and that name alone when it is absolute;
// 3. its file name in the model's folder;
// 4. its last folders (up to three) with the file name, against the model's folder
//    and then each of the three folders above it.
// A name that ends in spaces or tabs is then tried without them, in the same order.
// A name written on another machine ("D:\art\models\OBJ\wood.jpg") is so found beside
// a model that travelled with its textures ("models/FBX/spider.fbx" finds
// "models/OBJ/wood.jpg").
std::vector<std::string> textureCandidates(const std::string& modelPath, const std::string& name);

// The file to load for a texture a model names, and how it was found.
struct TextureFile {
    enum class Found {
        // The first candidate, the name as written, is a file.
        AsWritten,
        // A later candidate is.
        Elsewhere,
        // No candidate is, but one names a file when each of its parts (folders and
        // file name) is matched on disk ignoring case: files from Windows tools often
        // name "IMAGE1.JPG" what the disk holds as "IMAGE1.jpg".
        IgnoringCase,
        // Nothing matches: `path` is the name as written, whose load logs the failure.
        Nowhere,
    };
    std::string path;
    Found found;
};

// Looks on disk for the candidates in their order, each as written first; only when
// none is a file, each ignoring case, in the same order. A part that exists as written
// is kept as written; among entries that differ from it in case alone, the first in
// the folder's sorted order is taken.
TextureFile findTextureFile(const std::string& modelPath, const std::string& name);

// The file `findTextureFile` finds, or the first candidate when none is (whose load
// then logs the failure). A file found otherwise than as written is logged (info),
// saying when its case differs.
std::string locateTexture(const std::string& modelPath, const std::string& name);

} // namespace ZarvoLight
