#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class MVXImportedImage;
class QWidget;

// Turns dropped or placed files into import candidates. The application's
// importer asks for the pages of multi-page files and for the profiles of
// pages that have none in sheets on `window`; an import whose window goes
// ends with it, running neither block. Otherwise `imported` runs once, only
// when at least one candidate results, and `finished` (may be empty) runs
// afterwards in every case. GUI thread only.
class MVXImageImporter
{
public:
    virtual ~MVXImageImporter() = default;

    using Imported = std::function<void(const QList<MVXImportedImage> &)>;
    virtual void processImagePaths(const QStringList &paths, QWidget *window, const Imported &imported,
                                   const std::function<void()> &finished) = 0;

    static MVXImageImporter &current();
    // Installs `importer` (not owned; nullptr: the application's again).
    static void setCurrent(MVXImageImporter *importer);
};
