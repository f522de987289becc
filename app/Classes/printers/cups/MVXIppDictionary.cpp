/*
 * Converts IPP messages into Qt maps in which each attribute name leads to a list of values, even
 * when there is just one. dictionaryForResponse merges a whole message into one map, while
 * dictionariesForGroups starts a new map for each run of the wanted group. Both add through
 * addValues, and a collection value leads back into dictionaryForResponse, so nested collections
 * become nested maps.
 */
#include "printers/cups/MVXIppDictionary.h"

#include <QDateTime>

namespace MVXIppDictionary {

namespace {

QVariant valueAt(ipp_attribute_t *attribute, int index)
{
    switch (ippGetValueTag(attribute)) {
    case IPP_TAG_INTEGER:
    case IPP_TAG_ENUM:
        return ippGetInteger(attribute, index);
    case IPP_TAG_BOOLEAN:
        return bool(ippGetBoolean(attribute, index));
    case IPP_TAG_STRING: {
        int length = 0;
        const auto *data = static_cast<const char *>(ippGetOctetString(attribute, index, &length));
        // An octet string carries its own length and need not end in a zero byte, so the length is
        // passed along; null data gives an empty string.
        return QString::fromUtf8(data, data ? length : 0);
    }
    case IPP_TAG_TEXTLANG:
    case IPP_TAG_NAMELANG:
    case IPP_TAG_TEXT:
    case IPP_TAG_NAME:
    case IPP_TAG_KEYWORD:
    case IPP_TAG_URI:
    case IPP_TAG_URISCHEME:
    case IPP_TAG_CHARSET:
    case IPP_TAG_LANGUAGE:
    case IPP_TAG_MIMETYPE:
        return QString::fromUtf8(ippGetString(attribute, index, nullptr));
    case IPP_TAG_DATE:
        return QDateTime::fromSecsSinceEpoch(ippDateToTime(ippGetDate(attribute, index)), Qt::UTC);
    case IPP_TAG_RESOLUTION: {
        ipp_res_t units = IPP_RES_PER_INCH;
        int y = 0;
        const int x = ippGetResolution(attribute, index, &y, &units);
        // A resolution of 600 by 1200 per inch becomes "600x1200dpi".
        return QStringLiteral("%1x%2%3").arg(x).arg(y).arg(units == IPP_RES_PER_INCH ? "dpi" : "dpc");
    }
    case IPP_TAG_RANGE: {
        int upper = 0;
        const int lower = ippGetRange(attribute, index, &upper);
        // Stored as start and distance, not as two ends: the range 1 to 10 becomes {1, 9}.
        return QVariant::fromValue(MVXIppRange{lower, upper - lower});
    }
    case IPP_TAG_BEGIN_COLLECTION:
        return dictionaryForResponse(ippGetCollection(attribute, index));
    case IPP_TAG_NOVALUE:
        // Keeps an entry for an attribute sent without a value, so its list isn't empty.
        return QVariant::fromValue(nullptr);
    default:
        return QStringLiteral("UNKNOWN");
    }
}

void addValues(QVariantMap &dictionary, ipp_attribute_t *attribute)
{
    const QString name = QString::fromUtf8(ippGetName(attribute));
    // Values are added to those already under the name. In a merged message with two jobs,
    // "job-id" 7 and then 8 become [7, 8].
    QVariantList values = dictionary.value(name).toList();
    const int count = ippGetCount(attribute);
    for (int i = 0; i < count; ++i)
        values.append(valueAt(attribute, i));
    dictionary.insert(name, values);
}

} // namespace

QVariantMap dictionaryForResponse(ipp_t *message)
{
    QVariantMap dictionary;
    if (!message)
        return dictionary;
    // The walk moves a cursor kept in the message itself. A nested collection is a message of its
    // own, so the recursion leaves this cursor alone.
    for (ipp_attribute_t *attribute = ippFirstAttribute(message); attribute;
         attribute = ippNextAttribute(message)) {
        if (ippGetName(attribute))
            addValues(dictionary, attribute);
    }
    return dictionary;
}

QList<QVariantMap> dictionariesForGroups(ipp_t *message, ipp_tag_t group)
{
    QList<QVariantMap> dictionaries;
    if (!message)
        return dictionaries;
    // A group ends where a separator (an attribute without a name) or another group begins.
    bool inGroup = false;
    for (ipp_attribute_t *attribute = ippFirstAttribute(message); attribute;
         attribute = ippNextAttribute(message)) {
        if (!ippGetName(attribute) || ippGetGroupTag(attribute) != group) {
            inGroup = false;
            continue;
        }
        // With attributes job-id 7, job-name, separator, job-id 8, the separator clears the flag
        // and the second job-id opens a second map. Without that, both jobs would merge into one.
        if (!inGroup)
            dictionaries.append(QVariantMap());
        inGroup = true;
        addValues(dictionaries.last(), attribute);
    }
    return dictionaries;
}

QVariant lastValue(const QVariantMap &dictionary, const char *name)
{
    const QVariantList values = dictionary.value(QLatin1String(name)).toList();
    // A missing name and an empty list both give an invalid QVariant.
    return values.isEmpty() ? QVariant() : values.last();
}

} // namespace MVXIppDictionary
