#pragma once

#include <QString>

#include <optional>

// Where a file the plug-in reports as exported is imported from. Any local
// process can report any path, so the path must be absolute and name a
// regular file (no link, no folder, no special file) that reads as an image
// or a PDF. A file in the download folder (compared as canonical paths, case
// and all) is taken where it is; one anywhere else is copied into it under a
// free name ("name_1.jpg" beside "name.jpg") with the original's permissions,
// and left where it was. When the copy fails, the file is taken where it is.
class MVXLightroomReportedFile final
{
public:
    MVXLightroomReportedFile() = delete;

    // The path to import; none when the report is refused (logged). Any thread.
    static std::optional<QString> place(const QString &reportedPath, const QString &downloadFolder);
};
