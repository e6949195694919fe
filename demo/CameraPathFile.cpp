/*
 * Picks the camera path file for a read or a write from static state that keepUserCopyIn sets.
 * Until that call, both use the shipped file. After it, forReading creates nothing, while
 * forWriting prepares the user's folder and, on request, the copy.
 */
#include "CameraPathFile.h"

#include "core/Log.h"

#include <system_error>

namespace ZarvoDemo {

namespace fs = std::filesystem;

bool CameraPathFile::keepsUserCopy = false;
fs::path CameraPathFile::userCopy;

void CameraPathFile::keepUserCopyIn(const fs::path& userFolder)
{
    keepsUserCopy = true;
    // keepsUserCopy set with an empty userCopy is the state for "no user folder", which forWriting
    // refuses.
    userCopy = userFolder.empty() ? fs::path() : userFolder / fs::path(shipped).filename();
}

std::string CameraPathFile::forReading()
{
    std::error_code error;
    if (!userCopy.empty() && fs::exists(userCopy, error))
        return userCopy.string();
    return shipped;
}

std::string CameraPathFile::forWriting(bool copyShipped)
{
    if (!keepsUserCopy)
        return shipped;
    if (userCopy.empty()) {
        ZarvoLight::Log::getLogger()->error("No folder of the user's to keep the camera path in: set HOME");
        return {};
    }
    std::error_code error;
    // An existing copy is returned before the copying step, so recorded points are not replaced by
    // the shipped ones.
    if (fs::exists(userCopy, error))
        return userCopy.string();
    fs::create_directories(userCopy.parent_path(), error);
    // The copy takes the installed file's permissions, read-only in a read-only prefix.
    if (!error && copyShipped && fs::copy_file(shipped, userCopy, error))
        fs::permissions(userCopy, fs::perms::owner_write, fs::perm_options::add, error);
    if (error)
        ZarvoLight::Log::getLogger()->error("Could not make the camera path file {0}: {1}", userCopy.string(),
                                            error.message());
    else if (copyShipped)
        ZarvoLight::Log::getLogger()->info("Copied the camera path to {0}", userCopy.string());
    return userCopy.string();
}

} // namespace ZarvoDemo
