#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace store {

class ManagedObject;
namespace detail {
class KeyPathObserver;
}

// The object a QVariant holds (a to-one value, as valueForKey answers it), or nullptr.
ManagedObject *objectFromVariant(const QVariant &value);

// How a value changed. Attributes and to-one relationships always report
// Setting; to-many relationships report what happened to their members, and a
// wholesale replacement of the members is a Setting too.
enum class ChangeKind { Setting = 1, Insertion = 2, Removal = 3, Replacement = 4 };

enum class ObserveOption {
    New = 0x1,     // newValue is filled in
    Old = 0x2,     // oldValue is filled in
    Initial = 0x4, // the callback runs once at registration, with the current value as newValue
    Prior = 0x8,   // the callback also runs before each change (isPrior set, oldValue with Old)
};
Q_DECLARE_FLAGS(ObserveOptions, ObserveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(ObserveOptions)

// One observed change. Values are as valueForKeyPath() answers them: an
// attribute's value, a to-one relationship as ManagedObject*, a to-many one as
// QList<ManagedObject*>. For Insertion, Removal and Replacement the values are
// only the members concerned, and for ordered relationships `indexes` (sorted)
// says where they are (new positions for insertions, old ones for removals).
struct Change
{
    ManagedObject *object = nullptr; // the object the observer registered with
    QString keyPath;
    ChangeKind kind = ChangeKind::Setting;
    QVariant oldValue;
    QVariant newValue;
    QList<qsizetype> indexes;
    bool isPrior = false;

    template<typename T>
    T *oldObject() const { return dynamic_cast<T *>(objectFromVariant(oldValue)); }
    template<typename T>
    T *newObject() const { return dynamic_cast<T *>(objectFromVariant(newValue)); }
    template<typename T>
    QList<T *> oldObjects() const { return castObjects<T>(oldValue); }
    template<typename T>
    QList<T *> newObjects() const { return castObjects<T>(newValue); }

private:
    template<typename T>
    static QList<T *> castObjects(const QVariant &value)
    {
        QList<T *> result;
        for (ManagedObject *o : value.value<QList<ManagedObject *>>()) {
            if (T *t = dynamic_cast<T *>(o))
                result << t;
        }
        return result;
    }
};

using ObserveCallback = std::function<void(const Change &)>;

// A registration of observe(). Ends when the token is destroyed or reset();
// it also ends by itself when the observed object goes away. Move-only.
class Observation
{
public:
    Observation() = default;
    explicit Observation(std::shared_ptr<detail::KeyPathObserver> observer);
    ~Observation();
    Observation(Observation &&other) noexcept = default;
    Observation &operator=(Observation &&other) noexcept;
    Q_DISABLE_COPY(Observation)

    bool isActive() const { return bool(_observer); }
    void reset();

private:
    std::shared_ptr<detail::KeyPathObserver> _observer;
};

// Observes `keyPath` of `object`: an attribute, a relationship, a key the
// object's class computes (derivedValueForKey), or a path through to-one
// relationships ("printInfo.pageSize") that follows the link when it changes.
// Keys that depend on others (keyPathsForValuesAffectingValueForKey) report
// when those change. A key the object does not have is logged and answers an
// inactive token. Callbacks run synchronously on the GUI thread, inside the
// change; they may change the model and add or end observations.
[[nodiscard]] Observation observe(ManagedObject *object, const QString &keyPath, ObserveOptions options,
                                  ObserveCallback callback);
// The same, held by `owner` until the owner is destroyed or removeObserver()
// ends it; for objects that observe for their whole life.
void observe(QObject *owner, ManagedObject *object, const QString &keyPath, ObserveOptions options,
             ObserveCallback callback);
// Ends the owner's registrations for that object and key path (every key path when empty).
void removeObserver(QObject *owner, ManagedObject *object, const QString &keyPath = {});

} // namespace store
