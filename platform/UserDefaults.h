#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace platform {

// Application settings: values the user (or the application) stored, falling
// back to the defaults registered at launch. Stored in an INI file in the XDG
// config folder; tests use the in-memory backend so nothing touches the
// user's files. GUI thread only.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    class Backend
    {
    public:
        virtual ~Backend() = default;
        virtual QVariant value(const QString &key) const = 0;
        virtual bool contains(const QString &key) const = 0;
        virtual void setValue(const QString &key, const QVariant &value) = 0;
        virtual void remove(const QString &key) = 0;
        virtual void sync() = 0;
    };

    explicit UserDefaults(std::unique_ptr<Backend> backend, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The application's defaults. Until replaced they live in
    // $XDG_CONFIG_HOME/Folvio/Folvio.conf.
    static UserDefaults &standard();
    // Makes standard() an empty in-memory store (tests, the thumbnailer).
    static void useInMemoryStandard();

    // The INI file at `filePath`. A file QSettings cannot read without harm
    // (checkSettingsFile) is damaged: it is set aside as "<file>.damaged",
    // untouched, with a warning, and the settings start afresh (held in
    // memory only when it cannot be set aside).
    static std::unique_ptr<Backend> makeSettingsBackend(const QString &filePath);
    static std::unique_ptr<Backend> makeMemoryBackend();

    // Registered values answer while the key holds no stored value; they are
    // never written to the backend.
    void registerDefaults(const QVariantMap &defaults);

    QVariant value(const QString &key) const;
    bool hasStoredValue(const QString &key) const;
    bool boolValue(const QString &key) const { return value(key).toBool(); }
    int intValue(const QString &key) const { return value(key).toInt(); }
    double doubleValue(const QString &key) const { return value(key).toDouble(); }
    QString stringValue(const QString &key) const { return value(key).toString(); }

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void sync();

signals:
    void valueChanged(const QString &key);

private:
    std::unique_ptr<Backend> _backend;
    QVariantMap _registered;
};

} // namespace platform
