// libFuzzer entry: bytes from outside as the settings file, from which the user's own layout
// templates come ("user-layouts", an array of layout dictionaries, in QSettings' INI format with
// its serialised values). The catalogue makes a layout of every template it accepts, and a small
// document of three pictures lays itself out with each of the user's templates in turn.
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "FuzzSupport.h"
#include "ModelBuilder.h"

#include "platform/NotificationQueue.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

fuzz::Folder *folder = nullptr;
qsizetype standardCount = 0;

// Settings files as the application writes them, with the standard templates saved as the
// user's own and one small grid.
QList<QByteArray> seeds()
{
    const QVariantList standard = MVXLayoutManager::bundlePlistArrayWithName(MVXStandardLayoutsResource);
    const QVariantMap grid{{"kind", "grid"}, {"name", "Mine"}, {"identifier", "mine"}, {"columns", 2}, {"rows", 1}};
    QList<QByteArray> all;
    for (const QVariantList &templates : {standard, QVariantList{grid}}) {
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("Folvio.conf"));
        platform::UserDefaults::makeSettingsBackend(path)->setValue(MVXUserLayoutsKey, templates);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            all.append(file.readAll());
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Values in the settings may be of any type Qt streams, images among them.
    fuzz::setUp(seeds, fuzz::Application::Gui);
    qunsetenv("TARGET");
    platform::UserDefaults::useInMemoryStandard();
    folder = new fuzz::Folder;
    standardCount = MVXLayoutManager::bundlePlistArrayWithName(MVXStandardLayoutsResource).size();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder->holdOnly(QStringLiteral("Folvio.conf"), fuzz::bytesOf(data, size));
    if (path.isEmpty())
        return 0;
    const QVariant stored = platform::UserDefaults::makeSettingsBackend(path)->value(MVXUserLayoutsKey);
    platform::UserDefaults::standard().setValue(MVXUserLayoutsKey, stored);
    MVXLayoutManager catalogue;
    const QList<MVXLayout *> layouts = catalogue.availableLayouts();
    if (layouts.size() <= standardCount)
        return 0;
    ModelBuilder model;
    for (const int width : {300, 200, 400})
        model.addImage(QSize(width, 300));
    for (const MVXLayout *layout : layouts.sliced(standardCount)) {
        (void)layout->values();
        {
            const store::UndoRegistrationBlocker blocker(&model.context());
            model.section()->setLayout(layout->copyToManagedObjectContext(&model.context()));
        }
        platform::NotificationQueue::defaultQueue().flush();
    }
    return 0;
}
