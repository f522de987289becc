/*
 * Makes import candidates from local paths on the calling thread, so with the default importer
 * both callbacks have run before processImagePaths returns.
 */
#include "canvas/drag/MVXImageImporter.h"

#include "document/image/MVXImportedImage.h"

#include <QUrl>

namespace {

class FileImporter final : public MVXImageImporter
{
public:
    void processImagePaths(const QStringList &paths, QWidget *, const Imported &imported,
                           const std::function<void()> &finished) override
    {
        QList<MVXImportedImage> candidates;
        for (const QString &path : paths)
            candidates << MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
        // Either callback may be empty, and calling an empty std::function throws, hence the test
        // before each call.
        if (!candidates.isEmpty() && imported)
            imported(candidates);
        if (finished)
            finished();
    }
};

MVXImageImporter *installedImporter = nullptr;

} // namespace

MVXImageImporter &MVXImageImporter::current()
{
    static FileImporter files;
    return installedImporter ? *installedImporter : files;
}

void MVXImageImporter::setCurrent(MVXImageImporter *importer)
{
    installedImporter = importer;
}
