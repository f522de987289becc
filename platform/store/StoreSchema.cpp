/*
 * Turns a model into a table layout and writes the SQL that creates or extends those tables. The
 * constructor builds the whole layout: each entity without a parent gets a table, which also
 * collects the columns of its descendants. No method changes it afterwards, so the pointers and
 * references handed out stay good as long as the schema itself. A file's schema version then
 * selects which of a table's columns exist in that file.
 */
#include "StoreSchema.h"

#include <algorithm>

namespace store {

const QString StoreSchema::MetadataTable = QStringLiteral("folvio_metadata");
const QString StoreSchema::KeyColumn = QStringLiteral("_pk");
const QString StoreSchema::EntityColumn = QStringLiteral("_entity");

QString StoreColumn::sqlType() const
{
    // Has to come first: attribute is null for the other kinds, which hold a primary key or a
    // position.
    if (kind != Kind::Attribute)
        return QStringLiteral("INTEGER");
    switch (attribute->type) {
    case AttributeType::Float: return QStringLiteral("REAL");
    case AttributeType::String: return QStringLiteral("TEXT");
    case AttributeType::BinaryData:
    case AttributeType::Transformable: return QStringLiteral("BLOB");
    default: return QStringLiteral("INTEGER"); // integers, Booleans, dates (milliseconds since 1970, UTC)
    }
}

// Sub-entities share a table, so a row leaves some columns unused. If B and C both derive from A,
// a column declared by B applies to B and its descendants, but not to A or C.
bool StoreColumn::appliesTo(const EntityDescription &entity) const
{
    return entity.isKindOf(kind == Kind::Attribute ? *attribute->entity : *relationship->entity);
}

// Keeps the table's column order. For columns since versions 1, 3 and 2, version 2 yields the
// first and the third.
std::vector<const StoreColumn *> StoreTable::columnsAt(int version) const
{
    std::vector<const StoreColumn *> result;
    for (const StoreColumn &column : columns) {
        if (column.sinceVersion <= version)
            result.push_back(&column);
    }
    return result;
}

// Null when the other side is not ordered. Descriptions are compared by address, so toOne must be
// the model's own, not a copy.
const StoreColumn *StoreTable::orderColumn(const RelationshipDescription &toOne) const
{
    for (const StoreColumn &column : columns) {
        if (column.kind == StoreColumn::Kind::Order && column.relationship == &toOne)
            return &column;
    }
    return nullptr;
}

StoreSchema::StoreSchema(const Model &model)
{
    for (const EntityDescription *root : model.entities()) {
        if (root->parent())
            continue;
        StoreTable table;
        table.root = root;
        table.name = root->name();
        for (const EntityDescription *entity : model.entities()) {
            if (!entity->isKindOf(*root))
                continue;
            for (const AttributeDescription *a : entity->attributes()) {
                // Only the declaring entity adds an attribute, so one that sub-entities list as
                // well still gets a single column.
                if (a->entity == entity)
                    table.columns.push_back({a->name, StoreColumn::Kind::Attribute, a, nullptr, a->sinceVersion});
            }
            for (const RelationshipDescription *rel : entity->relationships()) {
                if (rel->entity != entity || !rel->storesForeignKey)
                    continue;
                table.columns.push_back({rel->name, StoreColumn::Kind::ForeignKey, nullptr, rel, rel->sinceVersion});
                // The position is kept in the member's row, beside its link: a to-one "section"
                // with an ordered inverse gives "section" and "_order_section".
                if (rel->inverse && rel->inverse->ordered)
                    table.columns.push_back({QStringLiteral("_order_") + rel->name, StoreColumn::Kind::Order,
                                             nullptr, rel, rel->sinceVersion});
            }
        }
        // Lazy values (page previews) go last in their rows: the values
        // before them are read without reading through them.
        std::stable_partition(table.columns.begin(), table.columns.end(), [](const StoreColumn &c) {
            // The partition is stable, so both groups keep the model's order: a, lazy b, c becomes
            // a, c, b.
            return c.kind != StoreColumn::Kind::Attribute || !c.attribute->lazy;
        });
        _tables.push_back(std::move(table));
    }
}

QString StoreSchema::quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// The entity must belong to the model given to the constructor, since roots are matched by
// address.
const StoreTable &StoreSchema::table(const EntityDescription &entity) const
{
    const EntityDescription *root = &entity.root();
    for (const StoreTable &table : _tables) {
        if (table.root == root)
            return table;
    }
    Q_UNREACHABLE(); // every root of the model has a table
    return _tables.front();
}

QString StoreSchema::createTableSql(const StoreTable &table, int version, const QString &name) const
{
    // Only these two are fixed. The model's columns are left nullable, because a row has no value
    // for those of other entities in its table.
    QStringList definitions{quoted(KeyColumn) + QStringLiteral(" INTEGER PRIMARY KEY"),
                            quoted(EntityColumn) + QStringLiteral(" TEXT NOT NULL")};
    for (const StoreColumn *column : table.columnsAt(version))
        definitions << quoted(column->name) + QLatin1Char(' ') + column->sqlType();
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoted(name.isEmpty() ? table.name : name), definitions.join(QStringLiteral(", ")));
}

QString StoreSchema::addColumnSql(const StoreTable &table, const StoreColumn &column) const
{
    // SQLite appends the new column after the existing ones, even after lazy ones, and rows
    // already there read NULL in it.
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
        .arg(quoted(table.name), quoted(column.name), column.sqlType());
}

} // namespace store
