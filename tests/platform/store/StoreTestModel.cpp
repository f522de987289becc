/*
 * Builds the library model that the store tests run on and gives them short ways to read its
 * objects. The model is described once per version through a builder, checked, and kept for the
 * rest of the program, so contexts of the same version share one model. Book adds two computed
 * keys, for which the keys they depend on and the way they are computed are given in separate
 * methods that must agree. The lookups at the end turn names into the indexes that the object
 * interface takes.
 */
#include "StoreTestModel.h"

#include "platform/store/ModelBuilder.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <mutex>

using namespace store;

// Must name everything derivedValueForKey reads for the same key; an input left out here would be
// a change that observers of the computed key aren't told about.
QStringList Book::keyPathsForValuesAffectingValueForKey(const QString &key) const
{
    if (key == QLatin1String("label"))
        return {QStringLiteral("title"), QStringLiteral("pages")};
    // The path crosses the relationship, so it covers a book put on another shelf as well as a
    // shelf that gets a new name.
    if (key == QLatin1String("shelfName"))
        return {QStringLiteral("shelf.name")};
    return ManagedObject::keyPathsForValuesAffectingValueForKey(key);
}

// With title "a" and pages 100, "label" is "a/100"; with no title it is "/100". Keys not handled
// here go on to the base class.
std::optional<QVariant> Book::derivedValueForKey(const QString &key) const
{
    if (key == QLatin1String("label"))
        return QVariant(valueForKey(QStringLiteral("title")).toString() + QLatin1Char('/')
                        + QString::number(valueForKey(QStringLiteral("pages")).toInt()));
    if (key == QLatin1String("shelfName"))
        return valueForKeyPath(QStringLiteral("shelf.name"));
    return ManagedObject::derivedValueForKey(key);
}

namespace {

std::unique_ptr<Model> buildModel(int version)
{
    // Novel and Comic use this factory too, so objects of these entities are also Book instances
    // and have its counters and computed keys.
    auto book = [](const EntityDescription &e) -> std::unique_ptr<ManagedObject> { return std::make_unique<Book>(e); };
    ModelBuilder b(QStringLiteral("Library"), 0x4C494252, version);
    // Attributes and relationships belong to the entity begun last, so the order of these calls
    // matters: a line moved below the next entity() call would land on another entity.
    b.entity({.name = "Book", .factory = book});
    b.attribute({.name = "title", .type = AttributeType::String});
    // The default shows up in expected texts: a new book titled "a" is described as "a:100" in the
    // undo tests.
    b.attribute({.name = "pages", .type = AttributeType::Integer32, .defaultValue = 100});
    b.attribute({.name = "small", .type = AttributeType::Integer16});
    b.attribute({.name = "price", .type = AttributeType::Float, .defaultValue = 0.5});
    b.attribute({.name = "available", .type = AttributeType::Boolean, .defaultValue = true});
    b.attribute({.name = "published", .type = AttributeType::Date});
    b.attribute({.name = "cover", .type = AttributeType::BinaryData, .lazy = true});
    b.attribute({.name = "tint", .type = AttributeType::Transformable});
    // Destinations and inverses are given by name, so Chapter can be used before it is described.
    // Each inverse has to be named on both sides, here and at Chapter's "book".
    b.relationship({.name = "chapters", .destination = "Chapter", .inverse = "book", .toMany = true, .ordered = true,
                    .deleteRule = DeleteRule::Cascade});
    b.relationship({.name = "tags", .destination = "Tag", .inverse = "book", .toMany = true,
                    .deleteRule = DeleteRule::Cascade});
    b.relationship({.name = "summary", .destination = "Summary", .inverse = "book", .deleteRule = DeleteRule::Cascade});
    // The one relationship with no inverse: a Note has no link back to its book.
    b.relationship({.name = "note", .destination = "Note", .deleteRule = DeleteRule::Cascade});
    b.relationship({.name = "shelf", .destination = "Shelf", .inverse = "books"});
    // Has to stand before Novel begins, while Book is still the current entity. Review itself
    // follows at the end.
    if (version >= 2) {
        b.attribute({.name = "isbn", .type = AttributeType::String, .sinceVersion = 2});
        b.relationship({.name = "reviews", .destination = "Review", .inverse = "book", .toMany = true,
                        .ordered = true, .deleteRule = DeleteRule::Cascade, .sinceVersion = 2});
    }
    b.entity({.name = "Novel", .parent = "Book", .factory = book});
    b.attribute({.name = "genre", .type = AttributeType::String});
    b.entity({.name = "Comic", .parent = "Novel", .factory = book});
    b.attribute({.name = "artist", .type = AttributeType::String});
    b.entity({.name = "Chapter"});
    b.attribute({.name = "title", .type = AttributeType::String});
    b.relationship({.name = "book", .destination = "Book", .inverse = "chapters"});
    b.entity({.name = "Tag"});
    b.attribute({.name = "title", .type = AttributeType::String});
    b.relationship({.name = "book", .destination = "Book", .inverse = "tags"});
    b.entity({.name = "Summary"});
    b.attribute({.name = "title", .type = AttributeType::String});
    b.relationship({.name = "book", .destination = "Book", .inverse = "summary"});
    b.entity({.name = "Note"});
    b.attribute({.name = "title", .type = AttributeType::String});
    b.entity({.name = "Shelf"});
    b.attribute({.name = "name", .type = AttributeType::String});
    b.relationship({.name = "books", .destination = "Book", .inverse = "shelf", .toMany = true});
    b.entity({.name = "Publication", .abstract = true});
    b.attribute({.name = "title", .type = AttributeType::String});
    b.entity({.name = "Leaflet", .parent = "Publication"});
    b.attribute({.name = "folds", .type = AttributeType::Integer16});
    if (version >= 2) {
        b.entity({.name = "Review", .sinceVersion = 2});
        b.attribute({.name = "title", .type = AttributeType::String, .sinceVersion = 2});
        b.relationship({.name = "book", .destination = "Book", .inverse = "reviews", .sinceVersion = 2});
    }
    // A mistake in the description ends the test program with the builder's message, since no test
    // could run without the model.
    auto model = b.build();
    if (!model)
        qFatal("test model: %s", qPrintable(model.error().description));
    return std::move(model).value();
}

} // namespace

// The lock covers both the lookup and the build, so two threads asking for a new version can't
// build it twice. The map owns the models through pointers, so a returned reference stays valid
// when other versions are added.
const Model &storeTestModel(int version)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<Model>> models;
    const std::lock_guard lock(mutex);
    // operator[] puts in an empty pointer for a version not seen before, and the reference lets
    // the new model be stored in that same place.
    std::unique_ptr<Model> &model = models[version];
    if (!model)
        model = buildModel(version);
    return *model;
}

// The name must exist in the object's entity: the description found is used without a check. The
// same holds for relationshipIndex and for the two functions built on it.
int attributeIndex(const ManagedObject *object, const QString &name)
{
    return object->entity().attribute(name)->index;
}

int relationshipIndex(const ManagedObject *object, const QString &name)
{
    return object->entity().relationship(name)->index;
}

QList<ManagedObject *> members(const ManagedObject *object, const QString &relationship)
{
    return object->relatedObjects(relationshipIndex(object, relationship));
}

ManagedObject *related(const ManagedObject *object, const QString &relationship)
{
    return object->relatedObject(relationshipIndex(object, relationship));
}

// Keeps the order of the list, so it can check ordered relationships. Objects without a title,
// such as a Shelf, need another key, and an unset value gives an empty string.
QStringList titles(const QList<ManagedObject *> &objects, const QString &key)
{
    QStringList list;
    for (const ManagedObject *o : objects)
        list << o->valueForKey(key).toString();
    return list;
}
