/*
 * Turns a QVariant of whatever type into the exact in-memory type an attribute declares, or into
 * an error naming the attribute, the reason and the type offered. coerceAttributeValue settles
 * missing values first, then branches on the attribute's type: numbers go through range-checked
 * conversions, Booleans also take 0 and 1, and the other types must already match. Text is not
 * parsed, so the string "12" is refused for a number. The functions share no state.
 * attributeValuesEqual compares strictly, which suits values that were coerced first.
 */
#include "AttributeValue.h"

#include "EntityDescription.h"
#include "StoreError.h"

#include <QColor>
#include <QDateTime>

#include <cmath>
#include <limits>

namespace store {

namespace {

// Bool is not in the list, so a numeric attribute refuses true instead of storing 1.
bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatingType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

// The number a numeric value holds, as toDouble() gives it: read in place for
// the types the model's own setters pass (every cell's frame written at the end
// of a drag), through Qt's conversion otherwise.
double numberOf(const QVariant &value)
{
    // Each cast is valid only because the type id was tested first: constData() points at an
    // object of exactly that type.
    switch (value.metaType().id()) {
    case QMetaType::Float:
        return double(*static_cast<const float *>(value.constData()));
    case QMetaType::Double:
        return *static_cast<const double *>(value.constData());
    default:
        return value.toDouble();
    }
}

QString describe(const AttributeDescription &attribute)
{
    const QString entity = attribute.entity ? attribute.entity->name() : QString();
    return QStringLiteral("attribute \"%1\" of %2").arg(attribute.name, entity);
}

// The multi-argument arg() fills all places in one pass, so a "%1" inside an attribute's name is
// not taken for a placeholder. An invalid value has no type name and is reported as "nothing".
platform::Error refused(const AttributeDescription &attribute, const QVariant &value, const QString &reason)
{
    return storeError(StoreErrorCode::InvalidValue,
                      QStringLiteral("%1 (%2): %3 (a %4)")
                          .arg(describe(attribute), attributeTypeName(attribute.type), reason,
                               QString::fromLatin1(value.typeName() ? value.typeName() : "nothing")));
}

// Widens to qint64 and tests the range before narrowing. For an Integer 16, 40000 stays 40000 and
// is refused against 32767; narrowed first, it would wrap to -25536. The caller must pass the
// limits that belong to attribute.type, because the final cast goes by that type.
platform::Result<QVariant> toInteger(const AttributeDescription &attribute, const QVariant &value, qint64 min,
                                     qint64 max)
{
    const int id = value.metaType().id();
    qint64 n = 0;
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = value.toULongLong();
        // Compared while still unsigned: the largest 64-bit value would become -1 as a qint64 and
        // pass the range test below.
        if (u > qulonglong(max))
            return refused(attribute, value, QStringLiteral("out of range"));
        n = qint64(u);
    } else if (id == QMetaType::Int) {
        n = *static_cast<const int *>(value.constData());
    } else if (isIntegerType(id)) {
        n = value.toLongLong();
    } else if (isFloatingType(id)) {
        const double d = value.toDouble();
        // The range is tested before the cast because converting an out-of-range double to an
        // integer is undefined. 3.0 passes and 3.5 is refused.
        if (!std::isfinite(d) || d != std::trunc(d) || d < double(min) || d > double(max))
            return refused(attribute, value, QStringLiteral("not a whole number in range"));
        n = qint64(d);
    } else {
        return refused(attribute, value, QStringLiteral("not a number"));
    }
    if (n < min || n > max)
        return refused(attribute, value, QStringLiteral("out of range"));
    if (attribute.type == AttributeType::Integer16)
        return QVariant::fromValue(qint16(n));
    return QVariant::fromValue(qint32(n));
}

platform::Result<QVariant> toFloat(const AttributeDescription &attribute, const QVariant &value, ValueSource source)
{
    const int id = value.metaType().id();
    if (!isIntegerType(id) && !isFloatingType(id))
        return refused(attribute, value, QStringLiteral("not a number"));
    const double d = numberOf(value);
    if (std::isnan(d))
        return refused(attribute, value, QStringLiteral("NaN is not a value"));
    // Infinity needs its own branch ahead of the size test, which would refuse it as larger than
    // the largest float.
    if (std::isinf(d)) {
        if (source == ValueSource::Outside)
            return refused(attribute, value, QStringLiteral("not a finite number"));
        return QVariant::fromValue(float(d));
    }
    // 1e39 is refused here, since a float ends near 3.4e38. Smaller numbers are rounded without an
    // error: the double 0.1 becomes the nearest float and no longer equals the double passed in.
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        return refused(attribute, value, QStringLiteral("too large for single precision"));
    return QVariant::fromValue(float(d));
}

} // namespace

QString attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer16: return QStringLiteral("Integer 16");
    case AttributeType::Integer32: return QStringLiteral("Integer 32");
    case AttributeType::Float: return QStringLiteral("Float");
    case AttributeType::Boolean: return QStringLiteral("Boolean");
    case AttributeType::String: return QStringLiteral("String");
    case AttributeType::Date: return QStringLiteral("Date");
    case AttributeType::BinaryData: return QStringLiteral("Binary Data");
    case AttributeType::Transformable: return QStringLiteral("Transformable");
    }
    return QStringLiteral("unknown");
}

platform::Result<QVariant> coerceAttributeValue(const AttributeDescription &attribute, const QVariant &value,
                                                ValueSource source)
{
    // A QVariant holding nullptr counts as no value too, and comes back as an invalid QVariant so
    // that there is one form of "no value" in memory.
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr) {
        if (source == ValueSource::Outside)
            return refused(attribute, value, QStringLiteral("no value"));
        return QVariant();
    }
    const int id = value.metaType().id();
    switch (attribute.type) {
    case AttributeType::Integer16:
        return toInteger(attribute, value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case AttributeType::Integer32:
        return toInteger(attribute, value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case AttributeType::Float:
        return toFloat(attribute, value, source);
    case AttributeType::Boolean:
        if (id == QMetaType::Bool)
            return QVariant(value.toBool());
        // The integer 1 and the double 1.0 both become true, 0 becomes false, and 2 or 0.5 is
        // refused rather than read as true.
        if ((isIntegerType(id) || isFloatingType(id)) && (value.toDouble() == 0.0 || value.toDouble() == 1.0))
            return QVariant(value.toDouble() == 1.0);
        return refused(attribute, value, QStringLiteral("not a Boolean"));
    case AttributeType::String:
        if (id == QMetaType::QString)
            return value;
        return refused(attribute, value, QStringLiteral("not a string"));
    case AttributeType::Date:
        // A QDateTime that is itself invalid is an error, not "no value". A setter that means "no
        // value" has to pass an invalid QVariant, as variantUnlessNull does.
        if (id == QMetaType::QDateTime && value.toDateTime().isValid())
            return value;
        return refused(attribute, value, QStringLiteral("not a valid date"));
    case AttributeType::BinaryData:
        if (id == QMetaType::QByteArray)
            return value;
        return refused(attribute, value, QStringLiteral("not binary data"));
    case AttributeType::Transformable:
        if (id == QMetaType::QColor && value.value<QColor>().isValid())
            return value;
        return refused(attribute, value, QStringLiteral("not a valid colour"));
    }
    // Reached only when the type matches none of the cases, so an enumerator added without a case
    // here has its values refused.
    return refused(attribute, value, QStringLiteral("unknown type"));
}

bool attributeValuesEqual(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    // The types are compared first because QVariant's own == converts between numeric types: a
    // qint32 1 and a float 1.0 would otherwise count as equal.
    return a.metaType() == b.metaType() && a == b;
}

} // namespace store
