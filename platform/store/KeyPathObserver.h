#pragma once

#include "KeyListener.h"
#include "Observation.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace store {

class ManagedObject;

namespace detail {

// Observes one key path of one object and reports every change to a sink.
// The first key is watched directly on the object, together with the key
// paths it depends on (each through an observer of its own); the rest of the
// path is watched by a child observer on the object the first key leads to,
// rebuilt whenever that link changes. Nested announcements of the same key
// are reported once, for the outermost pair.
class KeyPathObserver : public std::enable_shared_from_this<KeyPathObserver>
{
public:
    using Sink = std::function<void(const Change &)>;

    // nullptr (and a log line) when the object has no such first key.
    static std::shared_ptr<KeyPathObserver> create(ManagedObject *object, const QString &keyPath,
                                                   ObserveOptions options, Sink sink, int depth = 0);
    ~KeyPathObserver();

    // Unregisters everything; no report is made afterwards. Safe to call twice.
    void stop();

private:
    class Listener;

    KeyPathObserver(ManagedObject *object, const QString &keyPath, ObserveOptions options, Sink sink, int depth);
    void start();
    void willChange(const ChangeAnnouncement &announcement);
    void didChange(const ChangeAnnouncement &announcement);
    void attachChild();
    QVariant currentValue(const ChangeAnnouncement &announcement, bool afterChange) const;
    Change makeChange(const ChangeAnnouncement &announcement) const;

    QPointer<ManagedObject> _object;
    QString _keyPath;
    QString _key;
    QString _rest;
    ObserveOptions _options;
    Sink _sink;
    int _depth;
    std::shared_ptr<Listener> _listener;
    std::vector<std::shared_ptr<KeyPathObserver>> _dependencies;
    std::shared_ptr<KeyPathObserver> _child;
    int _nesting = 0;
    ChangeAnnouncement _pending;
    QVariant _oldValue;
    bool _stopped = false;
};

} // namespace detail
} // namespace store
