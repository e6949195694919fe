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

// The first candidate that is a file, or the first candidate when none is (whose load
// then logs the failure). A file found otherwise than as written is logged (info).
std::string locateTexture(const std::string& modelPath, const std::string& name);

} // namespace ZarvoLight
