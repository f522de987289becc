/*
 * Turns a flat list of media into menu rows in two passes: the media are first filed by vendor and
 * group in the order they arrive, then the filings are sorted by name and written out as headings
 * and media rows. The headings depend on how many vendors and groups remain after the ink-set
 * filter, so they can be chosen only once the filing is complete. Selection works on the finished
 * rows and returns positions that count the headings too.
 */
#include "MVXMediaMenu.h"

#include "printers/media/MVXPrintMedia.h"

#include <algorithm>

namespace {

// Names filed in the order they come; sorted once everything is filed.
template<typename Value>
struct Filing
{
    QString name;
    Value value;
};

// Finds the filing of this name or appends an empty one. Names are compared exactly, so two that
// differ only in case stay separate filings. The reference points into the list and holds only
// until the list next grows.
template<typename Value>
Value &filed(QList<Filing<Value>> &filings, const QString &name)
{
    const auto found = std::find_if(filings.begin(), filings.end(),
                                    [&name](const Filing<Value> &filing) { return filing.name == name; });
    if (found != filings.end())
        return found->value;
    filings.append({name, Value()});
    return filings.last().value;
}

template<typename Value>
void sortByName(QList<Filing<Value>> &filings)
{
    // Stable, so names that differ only in case keep the order in which they were first filed.
    std::stable_sort(filings.begin(), filings.end(), [](const Filing<Value> &a, const Filing<Value> &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

MVXMediaMenu MVXMediaMenu::build(const QList<std::shared_ptr<MVXPrintMedia>> &media, const QString &inkSetName,
                                 const QString &commonGroupName)
{
    using Groups = QList<Filing<QList<std::shared_ptr<MVXPrintMedia>>>>;
    QList<Filing<Groups>> vendors;
    for (const std::shared_ptr<MVXPrintMedia> &m : media) {
        if (!m || !m->allowsInkSet(inkSetName))
            continue;
        const QString group = m->groupName().isEmpty() ? commonGroupName : m->groupName();
        filed(filed(vendors, m->vendorName()), group).append(m);
    }
    sortByName(vendors);

    MVXMediaMenu menu;
    for (Filing<Groups> &vendor : vendors) {
        sortByName(vendor.value);
        const bool severalGroups = vendor.value.size() > 1;
        for (const auto &group : std::as_const(vendor.value)) {
            QString heading;
            // With vendors A (groups X and Y) and B (group X) the headings are "A - X", "A - Y"
            // and "B"; with A alone they are "X" and "Y".
            if (vendors.size() > 1)
                heading = severalGroups ? vendor.name + QStringLiteral(" - ") + group.name : vendor.name;
            else if (severalGroups)
                heading = group.name;
            if (!heading.isEmpty())
                menu._entries.append({Entry::Kind::Heading, heading, nullptr});
            for (const std::shared_ptr<MVXPrintMedia> &m : group.value)
                menu._entries.append({Entry::Kind::Media, m->mediaName(), m});
        }
    }
    return menu;
}

bool MVXMediaMenu::hasMedia() const
{
    return std::any_of(_entries.cbegin(), _entries.cend(),
                       [](const Entry &entry) { return entry.kind == Entry::Kind::Media; });
}

qsizetype MVXMediaMenu::indexToSelect(const QString &currentName, const QString &defaultName) const
{
    qsizetype current = -1;
    qsizetype byDefault = -1;
    qsizetype first = -1;
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        // Headings carry no media, so they must be skipped before the name is asked for.
        if (_entries.at(i).kind != Entry::Kind::Media)
            continue;
        const QString name = _entries.at(i).media->mediaName();
        if (first < 0)
            first = i;
        if (!currentName.isEmpty() && name == currentName)
            current = i;
        if (byDefault < 0 && !defaultName.isEmpty() && name == defaultName)
            byDefault = i;
    }
    if (current >= 0)
        return current;
    return byDefault >= 0 ? byDefault : first;
}
