// libFuzzer entry: bytes from outside as the settings file. A file the settings backend keeps is
// then read whole by QSettings, every key of every section, under a Gui application so that every
// type Qt can stream is known: what the check lets through must be harmless to read. A file it
// refuses has been set aside and is never read.
#include "platform/UserDefaults.h"

#include "FuzzSupport.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

fuzz::Folder *folder = nullptr;

// A settings file as the application writes it, one of every kind of value it stores.
QList<QByteArray> seeds()
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("Folvio.conf"));
    {
        const auto backend = platform::UserDefaults::makeSettingsBackend(path);
        const QVariantMap grid{{"kind", "grid"}, {"name", "Mine, 2 × 1"}, {"columns", 2}, {"rows", 1},
            {"spacing", 0.125}, {"square", true}, {"cells", QVariantList{QVariantMap{{"frame", QVariantList{0, 0.5}}}}}};
        backend->setValue(QStringLiteral("user-layouts"), QVariantList{grid});
        backend->setValue(QStringLiteral("MVXPreferencesDeactivatedLayouts"), QStringList{"a", "b"});
        backend->setValue(QStringLiteral("MVXPreferencesMeasurementToUse"), 1);
        backend->setValue(QStringLiteral("printers"), QByteArray("\xa1\x61k\x01", 4));
        backend->sync();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {file.readAll()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds, fuzz::Application::Gui);
    folder = new fuzz::Folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder->holdOnly(QStringLiteral("Folvio.conf"), fuzz::bytesOf(data, size));
    if (path.isEmpty())
        return 0;
    (void)platform::UserDefaults::makeSettingsBackend(path);
    const QSettings settings(path, QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        (void)settings.value(key);
    return 0;
}
