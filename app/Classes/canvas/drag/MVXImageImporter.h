#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class MVXImportedImage;
class QWidget;

// Turns dropped files into import candidates. The application's importer
// makes one candidate per file; the document window may install one that
// asks for pages and profiles first. `imported` runs once, only when at
// least one candidate results; `finished` runs afterwards in every case.
// GUI thread only.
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
