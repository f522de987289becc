#pragma once

#include <QString>
#include <QVariant>

namespace store {

class EntityDescription;

// Storage types of attributes and the QVariant type each holds in memory:
// Integer16 qint16, Integer32 qint32, Float float (single precision, as stored),
// Boolean bool, String QString, Date QDateTime, BinaryData QByteArray,
// Transformable QColor (kept in the file as a small CBOR archive).
// An invalid QVariant is "no value" for every type.
enum class AttributeType { Integer16, Integer32, Float, Boolean, String, Date, BinaryData, Transformable };

QString attributeTypeName(AttributeType type);

// One attribute of an entity. Built by ModelBuilder; immutable afterwards.
struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::Integer32;
    // The value a new object starts with (already of the attribute's type), or none.
    QVariant defaultValue;
    // Read from the file only when asked for and dropped from memory after each
    // save (page previews): a document opens without loading them.
    bool lazy = false;
    // The schema version that added the attribute; older files lack its column.
    int sinceVersion = 1;
    // Position in the value array of every object of the entity and of its
    // sub-entities (inherited attributes come first).
    int index = -1;
    const EntityDescription *entity = nullptr;

    // Integer, Float or Boolean: the attribute has scalar wrappers ("heightValue").
    bool isScalar() const
    {
        return type == AttributeType::Integer16 || type == AttributeType::Integer32 || type == AttributeType::Float
            || type == AttributeType::Boolean;
    }
};

} // namespace store
