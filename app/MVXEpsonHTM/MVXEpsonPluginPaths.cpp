/*
 * Decides whether a halftone plug-in may be loaded, from its name or from a full path. Both ways
 * end in resolve, which checks the name first, then that a regular file exists, then the write
 * permissions around it. isPluginPath splits a full path into support folder and name and passes
 * them to resolve, so the two cannot disagree. Nothing is cached: each call inspects the file
 * system anew.
 */
#include "MVXEpsonPluginPaths.h"

#include <sys/stat.h>

#include <climits>

namespace {

const char pluginsFolder[] = "/Plugins";

// The folder of `path` without its last component ("/" for a top-level entry).
std::string parentOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// False with a reason when `path` cannot be inspected or anyone may write it.
bool notWorldWritable(const std::string &path, std::string &error)
{
    // stat follows links, so the permissions tested are those of the target and not of the link.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = path + ": not found";
        return false;
    }
    if ((info.st_mode & S_IWOTH) != 0) {
        error = path + ": world-writable, refused";
        return false;
    }
    return true;
}

} // namespace

bool MVXEpsonPluginPaths::isPlainName(const std::string &name)
{
    // The NUL test matters because C calls such as stat would end the name there and look at a
    // different file.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool MVXEpsonPluginPaths::resolve(const std::string &supportFolder, const std::string &name, std::string &path,
                                  std::string &error)
{
    if (!isPlainName(name)) {
        error = "plug-in name \"" + name + "\" is not a plain file name";
        return false;
    }
    const std::string folder = supportFolder + pluginsFolder;
    const std::string candidate = folder + "/" + name;
    struct stat info {};
    if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = candidate + ": no plug-in file";
        return false;
    }
    char real[PATH_MAX];
    // Links are resolved to find the folder that really holds the file, since whoever can write
    // there can swap the plug-in.
    if (::realpath(candidate.c_str(), real) == nullptr) {
        error = candidate + ": cannot be resolved";
        return false;
    }
    for (const std::string &checked : {supportFolder, folder, parentOf(real), std::string(real)}) {
        if (!notWorldWritable(checked, error))
            return false;
    }
    // The caller gets the unresolved path, which keeps the support folder prefix that isPluginPath
    // compares against.
    path = candidate;
    return true;
}

bool MVXEpsonPluginPaths::isPluginPath(const std::string &path, const std::vector<std::string> &supportFolders,
                                       std::string &error)
{
    for (const std::string &folder : supportFolders) {
        const std::string prefix = folder + pluginsFolder + "/";
        // A path equal to the prefix has no name left and is skipped as well.
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string resolved;
        // With the folder "/opt/a", "/opt/a/Plugins/x.so" leaves the name "x.so".
        // "/opt/a/Plugins/sub/x.so" leaves "sub/x.so", which resolve rejects for its slash. The
        // first matching folder decides; later ones are not tried.
        return resolve(folder, path.substr(prefix.size()), resolved, error);
    }
    error = path + ": not inside a support folder's Plugins folder";
    return false;
}
