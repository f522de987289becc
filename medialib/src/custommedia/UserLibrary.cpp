/*
 * Builds the user's folder paths, each function extending the one before and passing on a missing
 * base as nullopt. Nothing here checks that a folder exists or creates it.
 */
#include "UserLibrary.h"

#include "CustomMediaKeys.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quillon {

std::optional<std::string> UserLibrary::libraryFolder()
{
    const char *data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data);
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        // getpwuid returns storage that later calls may overwrite; the folder is copied into a
        // string before returning.
        const passwd *user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return std::nullopt;
    return std::string(home) + "/.local/share";
}

std::optional<std::string> UserLibrary::printersFolder()
{
    const auto library = libraryFolder();
    if (!library)
        return std::nullopt;
    return *library + "/Printers";
}

std::optional<std::string> UserLibrary::prnMediaInfoFolder()
{
    const auto printers = printersFolder();
    if (!printers)
        return std::nullopt;
    return *printers + "/" + keys::kCanonDir + "/" + keys::kQuillonDir + "/" + keys::kPrnMediaInfoDir;
}

std::optional<std::string> UserLibrary::executablePath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts silently, so a completely filled buffer counts as a
    // failure.
    if (length <= 0 || size_t(length) >= sizeof path)
        return std::nullopt;
    return std::string(path, size_t(length));
}

} // namespace quillon
