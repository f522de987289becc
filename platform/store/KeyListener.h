#pragma once

#include "Observation.h"

#include <QList>
#include <QString>

namespace store {

class ManagedObject;

namespace detail {

// What a change announcement says: the kind, for ordered to-many changes the
// positions, and for unordered ones the members concerned.
struct ChangeAnnouncement
{
    ChangeKind kind = ChangeKind::Setting;
    QList<qsizetype> indexes;
    QList<ManagedObject *> members;
};

// One registration on one key of one object. The object holds it shared, so
// a listener ended during a delivery is still safe to skip (active is false).
class KeyListener
{
public:
    explicit KeyListener(QString k) : key(std::move(k)) {}
    virtual ~KeyListener() = default;
    virtual void willChange(const ChangeAnnouncement &announcement) = 0;
    virtual void didChange(const ChangeAnnouncement &announcement) = 0;

    const QString key;
    bool active = true;
};

} // namespace detail
} // namespace store
