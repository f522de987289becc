#include "widgets/import/MVXImageImporter.h"

#include "widgets/import/MVXImporter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// Holds one import's importer for as long as the import runs, and no longer
// than the window its sheets are shown on: a window that goes takes the
// import with it, closing a picker that is up, and no block runs.
class RunningImport final : public QObject
{
public:
    RunningImport(std::shared_ptr<MVXImporter> importer, QWidget *window)
        : QObject(window), _importer(std::move(importer))
    {
    }

private:
    const std::shared_ptr<MVXImporter> _importer;
};

// The application's: each import gets an importer of its own, which asks for
// the pages of multi-page files and for missing profiles as sheets.
class ApplicationImporter final : public MVXImageImporter
{
public:
    void processImagePaths(const QStringList &paths, QWidget *window, const Imported &imported,
                           const std::function<void()> &finished) override
    {
        const auto importer = std::make_shared<MVXImporter>();
        const QPointer<RunningImport> running = new RunningImport(importer, window);
        importer->processImagePaths(paths, window, imported, [running, finished] {
            if (finished)
                finished();
            delete running.data();
        });
    }
};

MVXImageImporter *installedImporter = nullptr;

} // namespace

MVXImageImporter &MVXImageImporter::current()
{
    static ApplicationImporter application;
    return installedImporter ? *installedImporter : application;
}

void MVXImageImporter::setCurrent(MVXImageImporter *importer)
{
    installedImporter = importer;
}
