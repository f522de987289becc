#pragma once

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <QStringList>

// A small library model that uses every feature of the store, independent of
// the document schema:
//
//   Book (title String, pages Integer32, small Integer16, price Float,
//         available Boolean, published Date, cover Binary Data (lazy), tint Transformable)
//     chapters  ordered to-many Chapter   <-> Chapter.book   cascade
//     tags      to-many Tag               <-> Tag.book       cascade
//     summary   to-one Summary            <-> Summary.book   cascade / nullify
//     note      to-one Note (no inverse)                     cascade
//     shelf     to-one Shelf              <-> Shelf.books    nullify
//   Novel : Book (genre), Comic : Novel (artist); Publication: abstract root, Leaflet : Publication
//
// Version 2 adds Book.isbn and the entity Review (Review.book <-> Book.reviews).
class Book : public store::ManagedObject
{
    Q_OBJECT

public:
    using ManagedObject::ManagedObject;

    // "label" is computed from title and pages; "shelfName" follows shelf.name.
    QStringList keyPathsForValuesAffectingValueForKey(const QString &key) const override;

    int inserts = 0;
    int fetches = 0;
    int faults = 0;
    int resurrections = 0;

protected:
    void awakeFromInsert() override { ++inserts; }
    void awakeFromFetch() override { ++fetches; }
    void willTurnIntoFault() override { ++faults; }
    void awakeFromResurrection() override { ++resurrections; }
    std::optional<QVariant> derivedValueForKey(const QString &key) const override;
};

const store::Model &storeTestModel(int version = 1);

// Index of an attribute or relationship of an object's entity.
int attributeIndex(const store::ManagedObject *object, const QString &name);
int relationshipIndex(const store::ManagedObject *object, const QString &name);
// The members of a to-many relationship by name.
QList<store::ManagedObject *> members(const store::ManagedObject *object, const QString &relationship);
store::ManagedObject *related(const store::ManagedObject *object, const QString &relationship);
// Names ("title" values) of objects, for readable comparisons.
QStringList titles(const QList<store::ManagedObject *> &objects, const QString &key = QStringLiteral("title"));

#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <functional>

// A context of the library model with an undo manager whose steps are made
// explicitly (inStep), not per event-loop pass.
class LibraryTest : public ::testing::Test
{
protected:
    LibraryTest()
    {
        undo.setGroupsByEvent(false);
        context.setUndoManager(&undo);
    }

    store::ManagedObject *insert(const QString &entity, const QString &title = {})
    {
        store::ManagedObject *o = context.insertNewObject(entity);
        if (!title.isNull()) {
            EXPECT_TRUE(o->setValueForKey(QStringLiteral("title"), title).ok());
        }
        return o;
    }
    Book *book(const QString &title) { return static_cast<Book *>(insert(QStringLiteral("Book"), title)); }
    // Runs `change` as one undo step.
    void inStep(const std::function<void()> &change)
    {
        undo.beginUndoGrouping();
        change();
        undo.endUndoGrouping();
    }

    platform::UndoManager undo;
    store::ManagedObjectContext context{storeTestModel()};
};
