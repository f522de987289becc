#pragma once

#include <string>
#include <vector>

// Where halftone plug-ins may be loaded from: the folder "Plugins" of each
// support folder. Plug-in file names come from downloaded printer definitions,
// so a name is only ever a plain file name inside that folder, and a file that
// anyone could have replaced is never loaded. Plain C++: the application and
// the plug-in service check paths the same way.
class MVXEpsonPluginPaths
{
public:
    // True for a name that stays inside its folder: not empty, no "/", not "."
    // or "..", no NUL.
    static bool isPlainName(const std::string &name);

    // The path of `name` inside `supportFolder`/Plugins when it names a regular
    // file (links followed) and neither the file, the folder that really holds
    // it, the Plugins folder nor the support folder is world-writable.
    // Otherwise false, with the reason in `error`.
    static bool resolve(const std::string &supportFolder, const std::string &name, std::string &path,
                        std::string &error);

    // True when `path` is exactly what resolve() gives for some folder of
    // `supportFolders` and a plain name.
    static bool isPluginPath(const std::string &path, const std::vector<std::string> &supportFolders,
                             std::string &error);
};
