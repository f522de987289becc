/*
 * Registers callbacks for key paths and ties each registration to a lifetime. The token form hands
 * the observer to an Observation, which stops it when reset, overwritten or destroyed. The owner
 * form wraps that token in a child QObject, so deleting the child, by removeObserver() or with its
 * owner, ends the observation the same way.
 */
#include "Observation.h"

#include "KeyPathObserver.h"
#include "ManagedObject.h"

#include "platform/Assert.h"

#include <QPointer>

namespace store {

namespace {

// Keeps an owner's observation alive as the owner's child, so it ends with the owner.
class ObservationHolder final : public QObject
{
public:
    ObservationHolder(QObject *owner, ManagedObject *object, const QString &keyPath, Observation observation)
        : QObject(owner), _object(object), _keyPath(keyPath), _observation(std::move(observation))
    {}

    bool matches(const ManagedObject *object, const QString &keyPath) const
    {
        // _object turns null when the observed object is destroyed, so a holder left behind can't
        // match a new object at the same address.
        return _object == object && (keyPath.isEmpty() || keyPath == _keyPath);
    }

private:
    QPointer<ManagedObject> _object;
    QString _keyPath;
    Observation _observation;
};

} // namespace

ManagedObject *objectFromVariant(const QVariant &value)
{
    // The cast below reads the variant's bytes as a QObject pointer, which holds only for types
    // with this flag.
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<ManagedObject *>(*static_cast<QObject *const *>(value.constData()));
}

Observation::Observation(std::shared_ptr<detail::KeyPathObserver> observer) : _observer(std::move(observer)) {}

Observation::~Observation()
{
    reset();
}

Observation &Observation::operator=(Observation &&other) noexcept
{
    // The current observer must be stopped, not just released, before the new one moves in; on
    // self-assignment that would end the observation being kept.
    if (this != &other) {
        reset();
        _observer = std::move(other._observer);
    }
    return *this;
}

void Observation::reset()
{
    if (_observer)
        _observer->stop();
    _observer.reset();
}

Observation observe(ManagedObject *object, const QString &keyPath, ObserveOptions options, ObserveCallback callback)
{
    FOLVIO_ASSERT(object && callback, return {});
    auto observer = detail::KeyPathObserver::create(object, keyPath, options, callback);
    if (!observer)
        return {};
    Observation observation(std::move(observer));
    if (options.testFlag(ObserveOption::Initial)) {
        Change change;
        change.object = object;
        change.keyPath = keyPath;
        // Initial without New still calls back, but with an empty newValue.
        if (options.testFlag(ObserveOption::New))
            change.newValue = object->valueForKeyPath(keyPath);
        callback(change);
    }
    return observation;
}

void observe(QObject *owner, ManagedObject *object, const QString &keyPath, ObserveOptions options,
             ObserveCallback callback)
{
    FOLVIO_ASSERT(owner, return);
    Observation observation = observe(object, keyPath, options, std::move(callback));
    if (observation.isActive())
        new ObservationHolder(owner, object, keyPath, std::move(observation));
}

void removeObserver(QObject *owner, ManagedObject *object, const QString &keyPath)
{
    FOLVIO_ASSERT(owner, return);
    // A copy, because deleting a holder removes it from the owner's own list during the loop.
    const QObjectList children = owner->children();
    for (QObject *child : children) {
        // The holder has no Q_OBJECT macro, so qobject_cast can't be used for it.
        auto *holder = dynamic_cast<ObservationHolder *>(child);
        if (holder && holder->matches(object, keyPath))
            delete holder;
    }
}

} // namespace store
