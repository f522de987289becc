/*
 * Turns a list of values into one dash-separated text, with fixed rules for numbers and booleans.
 */
#include "MVXFingerprint.h"

#include <QStringList>

QString MVXFingerprint::textForValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType: return QString();
    // Seven digits hide the noise of widening: 0.1f gives "0.1", not 0.1000000015.
    case QMetaType::Float: return QString::number(double(value.toFloat()), 'g', 7);
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 16);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return value.toString();
    }
}

QString MVXFingerprint::join(const QVariantList &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &value : values)
        texts << textForValue(value);
    // Invalid values keep their place as empty text: 1, invalid, 2 gives "1--2".
    return texts.join(QLatin1Char('-'));
}
