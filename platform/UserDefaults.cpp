#include "UserDefaults.h"

#include "Log.h"
#include "RegularFile.h"
#include "SettingsFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

class SettingsBackend final : public UserDefaults::Backend
{
public:
    explicit SettingsBackend(const QString &path) : _settings(path, QSettings::IniFormat) {}

    QVariant value(const QString &key) const override { return _settings.value(key); }
    bool contains(const QString &key) const override { return _settings.contains(key); }
    void setValue(const QString &key, const QVariant &value) override { _settings.setValue(key, value); }
    void remove(const QString &key) override { _settings.remove(key); }
    void sync() override { _settings.sync(); }

private:
    QSettings _settings;
};

class MemoryBackend final : public UserDefaults::Backend
{
public:
    QVariant value(const QString &key) const override { return _values.value(key); }
    bool contains(const QString &key) const override { return _values.contains(key); }
    void setValue(const QString &key, const QVariant &value) override { _values.insert(key, value); }
    void remove(const QString &key) override { _values.remove(key); }
    void sync() override {}

private:
    QVariantMap _values;
};

// Sets the settings file at `path` aside, for the reason `why`, as
// "<file>.damaged" (or "….damaged-2" and on, beside older ones). False when
// it could not be renamed.
bool setAside(const QString &path, const QString &why)
{
    for (int n = 1; n <= 100; ++n) {
        const QString aside = path + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        if (!QFile::rename(path, aside))
            break;
        qCWarning(lcPlatform, "The settings file %s is damaged (%s). It was kept as %s; Folvio starts with its "
            "default settings.", qPrintable(path), qPrintable(why), qPrintable(aside));
        return true;
    }
    qCWarning(lcPlatform, "The settings file %s is damaged (%s) and could not be set aside: it is left as it is, "
        "and settings changed now last until Folvio quits.", qPrintable(path), qPrintable(why));
    return false;
}

// Keeps QSettings from ever reading a file it cannot read without harm: one
// that is no regular file (a FIFO blocks the start for ever, a link to a
// device reads without end), one larger than maxSettingsFileBytes, one
// checkSettingsFile refuses. Such a file is set aside and the settings start
// afresh. False when it could not be set aside; then it is not to be read.
bool setAsideWhenDamaged(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    RegularFile file(path);
    if (file.failure() == RegularFile::Failure::NotRegularFile)
        return setAside(path, QStringLiteral("not a regular file"));
    if (!file.isOpen())
        return true; // nothing QSettings could read either
    if (file.size() > maxSettingsFileBytes)
        return setAside(path,
                        QStringLiteral("%1 bytes, more than a settings file of Folvio ever holds").arg(file.size()));
    QFile reader;
    if (!reader.open(file.fd(), QIODevice::ReadOnly))
        return true;
    // A buffer as large as the file, not as the limit; a file that grew since
    // its size was taken is read on up to the limit.
    QByteArray content = reader.read(file.size() + 1);
    if (content.size() > file.size())
        content += reader.read(maxSettingsFileBytes + 1 - content.size());
    const Result<void> check = checkSettingsFile(content);
    reader.close();
    return check ? true : setAside(path, check.error().description);
}

std::unique_ptr<UserDefaults> &standardInstance()
{
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

} // namespace

UserDefaults::UserDefaults(std::unique_ptr<Backend> backend, QObject *parent)
    : QObject(parent), _backend(std::move(backend))
{}

UserDefaults::~UserDefaults()
{
    _backend->sync();
}

UserDefaults &UserDefaults::standard()
{
    auto &instance = standardInstance();
    if (!instance) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        instance = std::make_unique<UserDefaults>(makeSettingsBackend(folder + "/Folvio/Folvio.conf"));
    }
    return *instance;
}

void UserDefaults::useInMemoryStandard()
{
    standardInstance() = std::make_unique<UserDefaults>(makeMemoryBackend());
}

std::unique_ptr<UserDefaults::Backend> UserDefaults::makeSettingsBackend(const QString &filePath)
{
    if (!setAsideWhenDamaged(filePath))
        return makeMemoryBackend();
    return std::make_unique<SettingsBackend>(filePath);
}

std::unique_ptr<UserDefaults::Backend> UserDefaults::makeMemoryBackend()
{
    return std::make_unique<MemoryBackend>();
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        _registered.insert(it.key(), it.value());
}

QVariant UserDefaults::value(const QString &key) const
{
    if (_backend->contains(key))
        return _backend->value(key);
    return _registered.value(key);
}

bool UserDefaults::hasStoredValue(const QString &key) const
{
    return _backend->contains(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    _backend->setValue(key, value);
    emit valueChanged(key);
}

void UserDefaults::remove(const QString &key)
{
    _backend->remove(key);
    emit valueChanged(key);
}

void UserDefaults::sync()
{
    _backend->sync();
}

} // namespace platform
