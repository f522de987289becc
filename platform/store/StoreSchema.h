#pragma once

#include "Model.h"

#include <QString>

#include <vector>

namespace store {

// A column of an entity table: an attribute, the link of a to-one
// relationship (the primary key of the object it points at), or the position
// of the object within an ordered to-many relationship of that object.
struct StoreColumn
{
    enum class Kind { Attribute, ForeignKey, Order };

    QString name;
    Kind kind = Kind::Attribute;
    const AttributeDescription *attribute = nullptr;       // Attribute
    const RelationshipDescription *relationship = nullptr; // ForeignKey, Order: the to-one side
    int sinceVersion = 1;

    QString sqlType() const;
    // Whether the column holds a value for objects of `entity`.
    bool appliesTo(const EntityDescription &entity) const;
};

// One table per root entity; its sub-entities share it (single-table
// inheritance) and "_entity" names each row's entity. "_pk" is the key. The
// columns of lazy attributes come last.
struct StoreTable
{
    const EntityDescription *root = nullptr;
    QString name;
    std::vector<StoreColumn> columns;

    int sinceVersion() const { return root->sinceVersion(); }
    std::vector<const StoreColumn *> columnsAt(int version) const;
    const StoreColumn *orderColumn(const RelationshipDescription &toOne) const;
};

// How a model is laid out in SQLite, and the SQL to create it. Identifiers
// come from the model (letters and digits, checked by ModelBuilder) and are
// always quoted; no text from a file ever enters SQL.
class StoreSchema
{
public:
    explicit StoreSchema(const Model &model);

    static const QString MetadataTable;
    static const QString KeyColumn;
    static const QString EntityColumn;
    static QString quoted(const QString &identifier);

    const std::vector<StoreTable> &tables() const { return _tables; }
    const StoreTable &table(const EntityDescription &entity) const;
    // The table as a file of that schema version has it, under `name` when
    // one is given.
    QString createTableSql(const StoreTable &table, int version, const QString &name = QString()) const;
    QString addColumnSql(const StoreTable &table, const StoreColumn &column) const;

private:
    std::vector<StoreTable> _tables;
};

} // namespace store
