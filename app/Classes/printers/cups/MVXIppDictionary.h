#pragma once

#include <QList>
#include <QMetaType>
#include <QVariantMap>

#include <cups/ipp.h>

// A rangeOfInteger value: `location` is the lower bound, `length` the upper
// bound minus the lower bound (1-10 reads location 1, length 9).
struct MVXIppRange
{
    int location = 0;
    int length = 0;
    bool operator==(const MVXIppRange &) const = default;
};
Q_DECLARE_METATYPE(MVXIppRange)

namespace MVXIppDictionary {

// Every named attribute of every group of `message`, in message order, as
// name -> list of values; a name met again (one "job-id" per job) appends to
// the list already there. Values by tag: integer and enum int, boolean bool,
// the text tags and octetString QString (UTF-8), dateTime QDateTime (UTC),
// resolution "<x>x<y>dpi" (or "dpc"), rangeOfInteger MVXIppRange, collection
// a nested map, no-value a null (std::nullptr_t) value, anything else "UNKNOWN".
QVariantMap dictionaryForResponse(ipp_t *message);

// One dictionary, as above, per group of `group` in `message`, in message
// order: the jobs of a Get-Jobs answer are one IPP_TAG_JOB group each.
QList<QVariantMap> dictionariesForGroups(ipp_t *message, ipp_tag_t group);

// The last value of attribute `name` in `dictionary`; invalid when it has none.
QVariant lastValue(const QVariantMap &dictionary, const char *name);

} // namespace MVXIppDictionary
