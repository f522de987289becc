/*
 * Turns values, or the attributes of a stored object in a fixed order, into one comparable text,
 * with textForValue deciding how a single value is written and join linking the pieces.
 */
#include "MVXFingerprint.h"

#include "platform/store/ManagedObject.h"

#include <QStringList>

#include <algorithm>

QString MVXFingerprint::textForValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType: return QString();
    // Widened to double, a stored 0.1 would show as 0.1000000014901161 with 16 digits; seven give
    // 0.1 again.
    case QMetaType::Float: return QString::number(double(value.toFloat()), 'g', 7);
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 16);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return value.toString();
    }
}

QString MVXFingerprint::join(const QVariantList &values)
{
    // A missing value keeps its place: 1, nothing and 2 give "1--2".
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &value : values)
        texts << textForValue(value);
    return texts.join(QLatin1Char('-'));
}

QString MVXFingerprint::ofAttributes(const store::ManagedObject &object)
{
    if (object.isFault())
        return QString();
    QStringList names = object.entity().attributeKeys();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QVariantList stored;
    for (const QString &name : names)
        stored << object.primitiveValueForKey(name);
    return join(stored);
}
