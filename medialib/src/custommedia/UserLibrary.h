#pragma once

#include <optional>
#include <string>

namespace quillon {

// Where the user's custom-media information files and media logs live. The user's Library
// folder is the XDG data folder: $XDG_DATA_HOME when it holds an absolute path, else
// $HOME/.local/share (the home folder from the password database when HOME is not set). The
// files live in Printers/Canon/QUILLON/PrnMediaInfo below it.
class UserLibrary
{
public:
    static std::optional<std::string> libraryFolder();
    // <library>/Printers
    static std::optional<std::string> printersFolder();
    // <library>/Printers/Canon/QUILLON/PrnMediaInfo
    static std::optional<std::string> prnMediaInfoFolder();
    // The running program's executable.
    static std::optional<std::string> executablePath();
};

} // namespace quillon
