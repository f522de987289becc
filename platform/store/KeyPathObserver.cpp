/*
 * Turns the will and did announcements of one object's key into reports for a whole key path. An
 * observer registers a listener for the first key, creates further observers for the key paths
 * that one depends on, and a child for the rest of the path, so a chain of observers follows the
 * links. Dependencies and child feed back through sinks holding weak pointers. Stopping runs down
 * the same tree.
 */
#include "KeyPathObserver.h"

#include "ManagedObject.h"
#include "StoreLog.h"

namespace store::detail {

namespace {

// Dependent keys that depend on dependent keys: deep enough for any model,
// shallow enough to stop a key that depends on itself.
constexpr int MaximumDependencyDepth = 8;

} // namespace

class KeyPathObserver::Listener final : public KeyListener
{
public:
    Listener(const QString &key, KeyPathObserver *o) : KeyListener(key), owner(o) {}
    void willChange(const ChangeAnnouncement &announcement) override
    {
        if (owner)
            owner->willChange(announcement);
    }
    void didChange(const ChangeAnnouncement &announcement) override
    {
        if (owner)
            owner->didChange(announcement);
    }

    // stop clears this, because the object may still hold the listener in the copy it is
    // delivering from.
    KeyPathObserver *owner;
};

std::shared_ptr<KeyPathObserver> KeyPathObserver::create(ManagedObject *object, const QString &keyPath,
                                                         ObserveOptions options, Sink sink, int depth)
{
    if (!object)
        return nullptr;
    // The first observer has depth 0 and each dependency one more, so depth 9 is refused; a key
    // depending on itself ends there instead of recursing forever.
    if (depth > MaximumDependencyDepth) {
        qCWarning(lcStore, "%s: dependent keys of \"%s\" nest too deep (a cycle?)", qPrintable(object->entity().name()),
                  qPrintable(keyPath));
        return nullptr;
    }
    const QString key = keyPath.section(QLatin1Char('.'), 0, 0);
    if (!object->hasKey(key)) {
        qCWarning(lcStore, "%s has no key \"%s\" to observe", qPrintable(object->entity().name()), qPrintable(key));
        return nullptr;
    }
    std::shared_ptr<KeyPathObserver> observer(new KeyPathObserver(object, keyPath, options, std::move(sink), depth));
    // start needs weak_from_this, which works only once a shared_ptr owns the observer, so it
    // cannot run in the constructor.
    observer->start();
    return observer;
}

KeyPathObserver::KeyPathObserver(ManagedObject *object, const QString &keyPath, ObserveOptions options, Sink sink,
                                 int depth)
    : _object(object)
    , _keyPath(keyPath)
    , _key(keyPath.section(QLatin1Char('.'), 0, 0))
    , _rest(keyPath.section(QLatin1Char('.'), 1))
    , _options(options)
    , _sink(std::move(sink))
    , _depth(depth)
{}

KeyPathObserver::~KeyPathObserver()
{
    stop();
}

void KeyPathObserver::start()
{
    _listener = std::make_shared<Listener>(_key, this);
    _object->addListener(_listener);
    const std::weak_ptr<KeyPathObserver> weak = weak_from_this();
    for (const QString &path : _object->keyPathsForValuesAffectingValueForKey(_key)) {
        // A dependency's report becomes an announcement of this key, with kind Setting. Prior is
        // asked for below so that both halves arrive and the nesting count balances.
        auto forward = [weak](const Change &change) {
            if (const std::shared_ptr<KeyPathObserver> self = weak.lock()) {
                if (change.isPrior)
                    self->willChange({});
                else
                    self->didChange({});
            }
        };
        if (auto dependency = create(_object, path, ObserveOption::Prior, forward, _depth + 1))
            _dependencies.push_back(std::move(dependency));
    }
    if (!_rest.isEmpty())
        attachChild();
}

void KeyPathObserver::stop()
{
    if (_stopped)
        return;
    _stopped = true;
    if (_listener) {
        _listener->active = false;
        _listener->owner = nullptr;
        if (_object)
            _object->removeListener(_listener.get());
    }
    for (const auto &dependency : _dependencies)
        dependency->stop();
    _dependencies.clear();
    if (_child)
        _child->stop();
    _child.reset();
}

void KeyPathObserver::attachChild()
{
    if (_child)
        _child->stop();
    _child.reset();
    if (!_object)
        return;
    ManagedObject *target = objectFromVariant(_object->valueForKey(_key));
    if (!target)
        return;
    const std::weak_ptr<KeyPathObserver> weak = weak_from_this();
    auto forward = [weak](Change change) {
        const std::shared_ptr<KeyPathObserver> self = weak.lock();
        if (!self || self->_stopped || !self->_object)
            return;
        change.object = self->_object;
        // For the path a.b.c the child watches b.c on the object behind a, and its report is
        // renamed to a.b.c here.
        change.keyPath = self->_key + QLatin1Char('.') + change.keyPath;
        self->_sink(change);
    };
    // Following a link is no dependency, so the depth is not raised.
    _child = create(target, _rest, _options & ~ObserveOptions(ObserveOption::Initial), forward, _depth);
}

void KeyPathObserver::willChange(const ChangeAnnouncement &announcement)
{
    const std::shared_ptr<KeyPathObserver> self = shared_from_this(); // a callback may end the observation
    // For will, will, did, did the count runs 1, 2, 1, 0: only the first will and the last did get
    // past these checks.
    if (_stopped || _nesting++ > 0)
        return;
    // didChange ignores its own argument and reports from this copy, so both reports describe the
    // outermost change.
    _pending = announcement;
    _oldValue = _options.testFlag(ObserveOption::Old) ? currentValue(announcement, false) : QVariant();
    if (_options.testFlag(ObserveOption::Prior)) {
        Change change = makeChange(announcement);
        change.isPrior = true;
        change.oldValue = _oldValue;
        _sink(change);
    }
}

void KeyPathObserver::didChange(const ChangeAnnouncement &)
{
    const std::shared_ptr<KeyPathObserver> self = shared_from_this();
    if (_stopped || _nesting == 0 || --_nesting > 0)
        return;
    // The link may lead elsewhere now, so the child moves to the new target before the new value
    // is read and reported.
    if (!_rest.isEmpty())
        attachChild();
    Change change = makeChange(_pending);
    change.oldValue = std::exchange(_oldValue, QVariant());
    if (_options.testFlag(ObserveOption::New))
        change.newValue = currentValue(_pending, true);
    _sink(change);
}

QVariant KeyPathObserver::currentValue(const ChangeAnnouncement &announcement, bool afterChange) const
{
    if (!_object)
        return {};
    if (!_rest.isEmpty() || announcement.kind == ChangeKind::Setting)
        return _object->valueForKeyPath(_keyPath);
    // Inserted members have no old value and removed ones no new value; a change of another kind
    // has both.
    const bool concerned = afterChange ? announcement.kind != ChangeKind::Removal
                                       : announcement.kind != ChangeKind::Insertion;
    if (!concerned)
        return {};
    if (announcement.indexes.isEmpty())
        return QVariant::fromValue(announcement.members);
    const auto members = _object->valueForKey(_key).value<QList<ManagedObject *>>();
    QList<ManagedObject *> selected;
    for (qsizetype i : announcement.indexes) {
        if (i >= 0 && i < members.size())
            selected << members[i];
    }
    return QVariant::fromValue(selected);
}

Change KeyPathObserver::makeChange(const ChangeAnnouncement &announcement) const
{
    Change change;
    change.object = _object;
    change.keyPath = _keyPath;
    // On a longer path the first key is only a link, so its kind and positions would not describe
    // the value at the end.
    if (_rest.isEmpty()) {
        change.kind = announcement.kind;
        change.indexes = announcement.indexes;
    }
    return change;
}

} // namespace store::detail
