#pragma once

#include "platform/Error.h"

#include <QFile>
#include <QString>

#include <memory>

// New files under names that come from outside (a server's suggestion, a
// profile the user picked): the name is cut down to a plain file name, and
// the file is created exclusively under the first free name "name.ext",
// "name_1.ext", "name_2.ext", ... An existing file is never replaced, and
// there is no window between looking for a name and taking it.
class MVXUniqueFile
{
public:
    // The last path component of `suggested` without control characters and
    // leading dots, at most 200 bytes in UTF-8 (a longer name is shortened
    // before its extension, which it keeps); `fallback` when nothing is left.
    static QString sanitizedFileName(const QString &suggested, const QString &fallback);

    // The name tried for `counter`: `fileName` itself for 0, else the base
    // name, "_", the counter and the extension ("notes" becomes "notes_1").
    static QString candidateName(const QString &fileName, int counter);

    struct Created
    {
        QString path;
        std::unique_ptr<QFile> file;  // open for writing
    };

    // Creates the file in the existing folder `folder` under the first free
    // candidate of the sanitised `fileName`, with `permissions` (less what the
    // process's umask takes away).
    static platform::Result<Created> create(const QString &folder, const QString &fileName, int permissions = 0644);
};
