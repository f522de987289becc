/*
 * Changes the links between managed objects while keeping both sides of a relationship in step.
 * The setters check or compare what they are given and then hand over to link(), which rewrites
 * one to-one side, the partner or member list on the inverse side, the unsaved marks, the undo
 * step and the announcements. move() is the exception: it reorders a list without changing who is
 * linked to whom, so it does that work itself. A refused change is logged and leaves the objects
 * as they were. Member lists are kept by position when the relationship is ordered and by key
 * otherwise.
 */
#include "RelationshipEditor.h"

#include "KeyListener.h"
#include "ManagedObject.h"
#include "ManagedObjectContext.h"
#include "StoreError.h"
#include "StoreLog.h"

#include <algorithm>

namespace store::detail {

namespace {

// `result` must hold an error. The callers return void, so the log is where a refusal shows.
void logRefusal(const platform::Result<void> &result)
{
    qCWarning(lcStore, "%s", qPrintable(result.error().description));
}

} // namespace

platform::Result<void> RelationshipEditor::checkLink(const ManagedObject &owner, const RelationshipDescription &rel,
                                                     const ManagedObject *target)
{
    const QString where = owner.entity().name() + QLatin1Char('.') + rel.name;
    if (!owner._context || owner._deleted)
        return storeError(StoreErrorCode::InvalidValue,
                          where + QStringLiteral(": relationships link objects inserted into a context"));
    // Null is handled before the target is first dereferenced below. It clears a to-one side, but
    // it cannot be a member of a to-many side.
    if (!target)
        return rel.toMany ? storeError(StoreErrorCode::InvalidValue, where + QStringLiteral(": no object given"))
                          : platform::ResultOk();
    if (target->_context != owner._context || target->_deleted)
        return storeError(StoreErrorCode::InvalidValue,
                          where + QStringLiteral(": the object is not inserted into the same context"));
    if (!target->entity().isKindOf(*rel.destination))
        return storeError(StoreErrorCode::InvalidValue, where + QStringLiteral(": a %1 is not a %2")
                                                                    .arg(target->entity().name(),
                                                                         rel.destination->name()));
    return platform::ResultOk();
}

void RelationshipEditor::setToOne(ManagedObject &owner, const RelationshipDescription &toOne, ManagedObject *target)
{
    if (platform::Result<void> r = checkLink(owner, toOne, target); !r)
        return logRefusal(r);
    link(owner, toOne, target, -1);
}

void RelationshipEditor::insert(ManagedObject &owner, const RelationshipDescription &toMany, ManagedObject *member,
                                qsizetype position)
{
    if (platform::Result<void> r = checkLink(owner, toMany, member); !r)
        return logRefusal(r);
    const RelationshipDescription &inverse = *toMany.inverse;
    if (member->_links[std::size_t(inverse.index)].one == &owner)
        return; // already a member: it keeps its place
    link(*member, inverse, &owner, position);
}

// Null and objects that are not members are ignored without a log entry, so removing the same
// member twice does nothing the second time.
void RelationshipEditor::remove(ManagedObject &owner, const RelationshipDescription &toMany, ManagedObject *member)
{
    if (!member)
        return;
    const RelationshipDescription &inverse = *toMany.inverse;
    if (member->_links[std::size_t(inverse.index)].one == &owner)
        link(*member, inverse, nullptr, -1);
}

// `position` must be the index of a current member, because the list is read there directly.
void RelationshipEditor::replace(ManagedObject &owner, const RelationshipDescription &toMany, qsizetype position,
                                 ManagedObject *member)
{
    if (platform::Result<void> r = checkLink(owner, toMany, member); !r)
        return logRefusal(r);
    ManagedObject *old = owner._links[std::size_t(toMany.index)].many[position];
    if (old == member)
        return;
    const RelationshipDescription &inverse = *toMany.inverse;
    if (member->_links[std::size_t(inverse.index)].one == &owner) {
        qCWarning(lcStore, "%s.%s: the replacement is already a member", qPrintable(owner.entity().name()),
                  qPrintable(toMany.name));
        return;
    }
    // This outer pair reports one replacement around the separate removal and insertion that
    // link() announces.
    owner.willChange(ChangeKind::Replacement, {position}, toMany.name);
    // The old member leaves first so that the new one can take its place: replacing index 2 of 3
    // leaves two members, and inserting at 2 then means the end of the list.
    link(*old, inverse, nullptr, -1);
    link(*member, inverse, &owner, position);
    owner.didChange(ChangeKind::Replacement, {position}, toMany.name);
}

// `to` counts positions after the removal: moving 0 to 2 in [A, B, C, D] gives [B, C, A, D], and
// the undo step moves 2 back to 0. The member's to-one side already points at owner and stays
// untouched.
void RelationshipEditor::move(ManagedObject &owner, const RelationshipDescription &toMany, qsizetype from,
                              qsizetype to)
{
    if (from == to)
        return;
    QList<ManagedObject *> &members = owner._links[std::size_t(toMany.index)].many;
    ManagedObject *member = members[from];
    const ChangeAnnouncement removal{ChangeKind::Removal, {from}, {member}};
    const ChangeAnnouncement insertion{ChangeKind::Insertion, {to}, {member}};
    // Removal and insertion are two separate pairs, each closed while the list is in the state it
    // describes.
    owner.announce(toMany.name, removal, true);
    members.removeAt(from);
    owner.announce(toMany.name, removal, false);
    owner.announce(toMany.name, insertion, true);
    members.insert(to, member);
    owner.announce(toMany.name, insertion, false);
    ManagedObjectContext *context = owner._context;
    // Positions before the smaller index keep their members: moving 4 to 1 needs new numbers from
    // 1 on.
    context->markOrderChanged(owner, toMany, std::min(from, to));
    context->registerUndo(&owner, [o = &owner, r = &toMany, from, to] { move(*o, *r, to, from); });
}

void RelationshipEditor::setMembers(ManagedObject &owner, const RelationshipDescription &toMany,
                                    const QList<ManagedObject *> &requested)
{
    QList<ManagedObject *> members;
    // Every requested object is checked before the first change, so a single refusal leaves the
    // whole relationship as it was.
    for (ManagedObject *m : requested) {
        if (platform::Result<void> r = checkLink(owner, toMany, m); !r)
            return logRefusal(r);
        if (!members.contains(m))
            members << m; // a set holds each object once
    }
    const RelationshipDescription &inverse = *toMany.inverse;
    QList<ManagedObject *> &current = owner._links[std::size_t(toMany.index)].many;
    if (current == members)
        return;
    owner.willChangeValueForKey(toMany.name);
    // link() takes members out of `current` itself, so the loop below has to walk a copy.
    const QList<ManagedObject *> before = current;
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        if (!members.contains(*it))
            link(**it, inverse, nullptr, -1);
    }
    // Before step i of an ordered relationship, positions 0 to i-1 are already right. From [A, B,
    // C] to [C, A, D]: B was removed above, C moves from 1 to 0, A is in place, and D is inserted
    // at 2.
    for (qsizetype i = 0; i < members.size(); ++i) {
        ManagedObject *m = members[i];
        const qsizetype at = current.indexOf(m);
        if (at < 0)
            link(*m, inverse, &owner, toMany.ordered ? i : -1);
        else if (toMany.ordered && at != i)
            move(owner, toMany, at, i);
    }
    owner.didChangeValueForKey(toMany.name);
}

void RelationshipEditor::link(ManagedObject &child, const RelationshipDescription &toOne, ManagedObject *parent,
                              qsizetype position)
{
    ManagedObject *old = child._links[std::size_t(toOne.index)].one;
    if (old == parent)
        return;
    const RelationshipDescription *inverse = toOne.inverse;
    const bool inverseToMany = inverse && inverse->toMany;
    const bool ordered = inverseToMany && inverse->ordered;
    const std::size_t inverseIndex = inverse ? std::size_t(inverse->index) : 0;

    // A one-to-one partner that the new parent holds lets go of it first.
    if (parent && inverse && !inverseToMany) {
        // The nested call passes a null parent, so it does not enter this branch again and the
        // recursion ends there.
        ManagedObject *previous = parent->_links[inverseIndex].one;
        if (previous && previous != &child)
            link(*previous, toOne, nullptr, -1);
    }

    qsizetype oldPosition = -1;
    // Looked up before anything changes, because the announcement, the removal and the undo step
    // all need the old place.
    if (old && inverseToMany)
        oldPosition = old->_links[inverseIndex].many.indexOf(&child);
    qsizetype newPosition = -1;
    if (parent && inverseToMany) {
        const QList<ManagedObject *> &members = parent->_links[inverseIndex].many;
        if (ordered) {
            // A position outside the list means the end: 5 in a list of 3 becomes 3. Old and new
            // parent differ here, so taking the child out of the old list cannot shift this index.
            newPosition = position >= 0 && position <= members.size() ? position : members.size();
        } else {
            // An unordered list is sorted by _pk: with keys 2, 5 and 9, a child with key 7 goes to
            // index 2. The binary search depends on that order, so whatever fills the list has to
            // keep it.
            newPosition = std::lower_bound(members.begin(), members.end(), child._pk,
                                           [](const ManagedObject *m, qint64 pk) { return m->_pk < pk; })
                        - members.begin();
        }
    }

    const ChangeAnnouncement setting;
    // Index lists are filled only for ordered relationships; a plain set reports the object
    // without a place.
    const ChangeAnnouncement removal = inverseToMany ? ChangeAnnouncement{ChangeKind::Removal,
                                                                          ordered ? QList<qsizetype>{oldPosition}
                                                                                  : QList<qsizetype>{},
                                                                          {&child}}
                                                     : setting;
    const ChangeAnnouncement insertion = inverseToMany ? ChangeAnnouncement{ChangeKind::Insertion,
                                                                            ordered ? QList<qsizetype>{newPosition}
                                                                                    : QList<qsizetype>{},
                                                                            {&child}}
                                                       : setting;
    // The first announcements go out before the first write, and the closing ones follow the last
    // write in reverse order, so the three pairs nest.
    child.announce(toOne.name, setting, true);
    if (old && inverse)
        old->announce(inverse->name, removal, true);
    if (parent && inverse)
        parent->announce(inverse->name, insertion, true);

    child._links[std::size_t(toOne.index)].one = parent;
    if (old && inverse) {
        if (inverseToMany)
            old->_links[inverseIndex].many.removeAt(oldPosition);
        else
            old->_links[inverseIndex].one = nullptr;
    }
    if (parent && inverse) {
        if (inverseToMany)
            parent->_links[inverseIndex].many.insert(newPosition, &child);
        else
            parent->_links[inverseIndex].one = &child;
    }

    ManagedObjectContext *context = child._context;
    ++context->_linkGeneration;
    context->markUnsaved(&child);
    if (old) {
        context->markUnsaved(old);
        if (ordered)
            context->markOrderChanged(*old, *inverse, oldPosition);
    }
    if (parent) {
        context->markUnsaved(parent);
        if (ordered)
            context->markOrderChanged(*parent, *inverse, newPosition);
    }
    // Undoing runs link() again, which registers the opposite step in turn. The closure holds raw
    // pointers, so child and old must outlive it. It is registered before the closing
    // announcements, so changes made in response to those come after it.
    context->registerUndo(&child, [c = &child, r = &toOne, old, oldPosition] { link(*c, *r, old, oldPosition); });

    if (parent && inverse)
        parent->announce(inverse->name, insertion, false);
    if (old && inverse)
        old->announce(inverse->name, removal, false);
    child.announce(toOne.name, setting, false);
}

} // namespace store::detail
