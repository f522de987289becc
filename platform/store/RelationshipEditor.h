#pragma once

#include "RelationshipDescription.h"

#include "platform/Error.h"

#include <QList>

namespace store {

class ManagedObject;

namespace detail {

// Every relationship change goes through link(): one object's to-one side is
// pointed at a new object (or none), the inverse sides of the old and the new
// partner follow, observers of all three hear about it, and the exact inverse
// (including the old position in an ordered relationship) is registered for
// undo. The other operations are sequences of link() calls, so undoing them
// step by step restores every position.
class RelationshipEditor
{
public:
    // Whether `target` may be linked to `owner` through `rel`: both inserted
    // into the same context, neither deleted, the target of the right entity.
    static platform::Result<void> checkLink(const ManagedObject &owner, const RelationshipDescription &rel,
                                            const ManagedObject *target);

    static void setToOne(ManagedObject &owner, const RelationshipDescription &toOne, ManagedObject *target);
    // position -1: at the end (ordered) or into the set.
    static void insert(ManagedObject &owner, const RelationshipDescription &toMany, ManagedObject *member,
                       qsizetype position);
    static void remove(ManagedObject &owner, const RelationshipDescription &toMany, ManagedObject *member);
    static void replace(ManagedObject &owner, const RelationshipDescription &toMany, qsizetype position,
                        ManagedObject *member);
    static void move(ManagedObject &owner, const RelationshipDescription &toMany, qsizetype from, qsizetype to);
    static void setMembers(ManagedObject &owner, const RelationshipDescription &toMany,
                           const QList<ManagedObject *> &members);

    // Points child's to-one relationship at parent (nullptr: none), at
    // `position` of parent's ordered inverse (-1: at the end). No checks: the
    // callers have made them.
    static void link(ManagedObject &child, const RelationshipDescription &toOne, ManagedObject *parent,
                     qsizetype position);
};

} // namespace detail
} // namespace store
