#pragma once

#include <QString>

namespace store {

class EntityDescription;

// What deleting the owner of a relationship does to the objects at its other end.
enum class DeleteRule {
    Nullify, // they stay; only the link goes (the inverse side forgets the deleted object)
    Cascade, // they are deleted too
};

// One relationship of an entity. Built by ModelBuilder; immutable afterwards.
// Many-to-many relationships are not supported: a to-many relationship always
// has a to-one inverse, which holds the link in the file.
struct RelationshipDescription
{
    QString name;
    const EntityDescription *entity = nullptr;      // the entity that declares it
    const EntityDescription *destination = nullptr; // objects of it or of its sub-entities
    const RelationshipDescription *inverse = nullptr;
    bool toMany = false;
    bool ordered = false; // to-many only: behaves as an ordered set
    DeleteRule deleteRule = DeleteRule::Nullify;
    int sinceVersion = 1;
    int index = -1; // position among the entity's relationships (inherited first)
    // This side holds the link as a column of its table: every to-one side
    // whose inverse is to-many or absent, and one side of each one-to-one pair.
    bool storesForeignKey = false;
};

} // namespace store
