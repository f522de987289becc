#pragma once

#include <QString>

// Whether a file that came from outside (a download, an export of another
// program) reads as the import will read it.
class MVXImageFileCheck final
{
public:
    MVXImageFileCheck() = delete;

    // A PDF (by its extension) with a page, else a bitmap whose first frame
    // decodes. Reads the file; any thread.
    static bool decodesAsImageOrPDF(const QString &path);
};
