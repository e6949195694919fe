/*
 * Turns the texture name stored in a model into a path on disk. A list of places is built first,
 * the name as written at its head and guesses around the model's folder after it, and then probed
 * in two passes: exact spelling over the whole list, then ignoring case. If both passes fail, the
 * head of the list is returned, so the caller still has a path to report. Logging happens in the
 * outermost function alone.
 */
#include "import/TextureLookup.h"

#include "core/Log.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace ZarvoLight {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t maxTrailingFolders = 3;
constexpr int maxLevelsUp = 3;

// The name's file name and then its folders backwards, up to the first that is no plain
// folder name ("..", ".", a drive "D:").
std::vector<std::string> trailingParts(const std::string& slashed)
{
    std::vector<std::string> parts;
    std::size_t end = slashed.size();
    // The bound lets in the file name plus three folders. "D:/art/textures/wood.png" gives
    // wood.png, textures, art and stops at the drive; a name that ends in a slash gives nothing.
    while (parts.size() <= maxTrailingFolders && end > 0) {
        const std::size_t slash = slashed.rfind('/', end - 1);
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        const std::string part = slashed.substr(begin, end - begin);
        if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos)
            break;
        parts.push_back(part);
        end = slash == std::string::npos ? 0 : slash;
    }
    return parts;
}

// Kept as given; a place already listed under another spelling is left out.
void addCandidate(std::vector<std::string>& candidates, const std::string& candidate)
{
    // Normalising works on the text alone, so "models/./a.png" and "models/a.png" count as one
    // place without touching the disk.
    const fs::path normal = fs::path(candidate).lexically_normal();
    const bool known = std::any_of(candidates.begin(), candidates.end(), [&](const std::string& earlier) {
        return fs::path(earlier).lexically_normal() == normal;
    });
    if (!known)
        candidates.push_back(candidate);
}

void addFound(std::vector<std::string>& candidates, const fs::path& candidate)
{
    addCandidate(candidates, candidate.lexically_normal().string());
}

// Some exporters pad names with blanks that no file name has.
std::string withoutTrailingBlanks(const std::string& name)
{
    // For a name made only of blanks the search returns npos, and adding 1 wraps it to 0, so the
    // result is empty.
    return name.substr(0, name.find_last_not_of(" \t") + 1);
}

std::vector<std::string> candidatesAsWritten(const std::string& modelPath, const std::string& name)
{
    const std::string directory = modelPath.substr(0, modelPath.find_last_of('/'));
    // The unaltered name has to stay first, because findTextureFile reports AsWritten only for a
    // match at the head of the list.
    std::vector<std::string> candidates{directory + "/" + name};
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    addCandidate(candidates, directory + "/" + slashed);
    // What is absolute depends on the platform: "C:/a.png" is on Windows but not on Linux.
    if (fs::path(slashed).is_absolute())
        addCandidate(candidates, slashed);

    const std::vector<std::string> parts = trailingParts(slashed);
    if (parts.empty())
        return candidates;
    const fs::path folder = fs::path(modelPath).parent_path();
    addFound(candidates, folder / parts.front());
    fs::path base = folder;
    // For game/models/car/car.gltf and the name art/textures/wood.png, level 0 tries
    // textures/wood.png and art/textures/wood.png under game/models/car, level 1 the same two
    // under game/models, and so on up to three levels. A bare file name has no folders to add, so
    // it is sought only beside the model.
    for (int level = 0; level <= maxLevelsUp; ++level, base /= "..") {
        fs::path suffix = parts.front();
        for (std::size_t k = 1; k < parts.size(); ++k) {
            suffix = parts[k] / suffix;
            addFound(candidates, base / suffix);
        }
    }
    return candidates;
}

bool isFile(const fs::path& path)
{
    // The error_code overload makes an unreadable path count as no file instead of throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// ASCII letters only: the bytes of other UTF-8 characters compare as they are.
bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative values, which bytes
               // above 127 can have as plain char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `folder` named `part` ignoring case, the first in sorted order; empty
// when there is none.
fs::path entryIgnoringCase(const fs::path& folder, const std::string& part)
{
    std::error_code error;
    fs::path match;
    // An empty path stands for the current folder, which the iterator needs spelled as "."; a
    // folder that cannot be opened gives no match.
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path entryName = entry->path().filename();
        // Directory order is unspecified, so the smallest name is kept: of Wood.png and WOOD.png,
        // the second is chosen on every run.
        if (equalIgnoringCase(entryName.string(), part) && (match.empty() || entryName < match))
            match = entryName;
    }
    return match;
}

// `path` with every part that does not exist as written replaced by the entry that
// matches it ignoring case; empty when some part matches nothing.
std::string matchIgnoringCase(const fs::path& path)
{
    fs::path matched = path.root_path();
    for (const fs::path& part : path.relative_path()) {
        std::error_code error;
        // A part that exists as written is taken at once and not revisited: if both Textures and
        // textures exist, only the one named is searched, even when the file lies in the other.
        if (part == "." || part == ".." || fs::exists(matched / part, error)) {
            matched /= part;
            continue;
        }
        const fs::path entry = entryIgnoringCase(matched, part.string());
        if (entry.empty())
            return {};
        matched /= entry;
    }
    // The last part may have matched a folder, so the whole path is tested once more.
    return isFile(matched) ? matched.string() : std::string();
}

} // namespace

std::vector<std::string> textureCandidates(const std::string& modelPath, const std::string& name)
{
    std::vector<std::string> candidates = candidatesAsWritten(modelPath, name);
    const std::string trimmed = withoutTrailingBlanks(name);
    if (trimmed == name || trimmed.empty())
        return candidates;
    // These follow all places of the untrimmed name, so a file whose name really ends in a blank
    // is preferred.
    for (const std::string& candidate : candidatesAsWritten(modelPath, trimmed))
        addCandidate(candidates, candidate);
    return candidates;
}

TextureFile findTextureFile(const std::string& modelPath, const std::string& name)
{
    const std::vector<std::string> candidates = textureCandidates(modelPath, name);
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const std::string& candidate) { return isFile(candidate); });
    if (found != candidates.end())
        return {*found, found == candidates.begin() ? TextureFile::Found::AsWritten : TextureFile::Found::Elsewhere};
    // Runs only after every exact spelling has failed, so an exact match late in the list beats a
    // differently cased one near its head.
    for (const std::string& candidate : candidates) {
        if (std::string matched = matchIgnoringCase(candidate); !matched.empty())
            return {matched, TextureFile::Found::IgnoringCase};
    }
    return {candidates.front(), TextureFile::Found::Nowhere};
}

// A texture found as written, or not found at all, is not logged here; the path returned is the
// same kind of answer in each case.
std::string locateTexture(const std::string& modelPath, const std::string& name)
{
    const TextureFile file = findTextureFile(modelPath, name);
    if (file.found == TextureFile::Found::Elsewhere)
        Log::getLogger()->info("Using texture {0} for {1} named by {2}", file.path, name, modelPath);
    else if (file.found == TextureFile::Found::IgnoringCase)
        Log::getLogger()->info("Using texture {0} for {1} named by {2}, whose name differs in case", file.path, name,
                               modelPath);
    return file.path;
}

} // namespace ZarvoLight
