#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>

class MVXPageSize;

// The rows of the page-size menu for one paper source: the printer's sizes
// for it in the printer's order, a separator wherever the region changes,
// and, unless borderless printing is chosen, a separator and the custom
// entry last. Sheet sizes are titled with their names, roll widths as
// "21.00 cm (8.27 in)". Built from values; any thread.
class MVXPageSizeMenu
{
public:
    struct Entry
    {
        enum class Kind { Separator, Size, Custom };
        Kind kind = Kind::Size;
        QString title;
        // The entry's page size; nullptr for a separator (and for a custom
        // entry that has none yet).
        std::shared_ptr<MVXPageSize> size;
    };

    // `customSize` becomes the custom entry's page size.
    static MVXPageSizeMenu build(const QList<std::shared_ptr<MVXPageSize>> &sizes, bool rollSource, bool borderless,
                                 std::shared_ptr<MVXPageSize> customSize);

    const QList<Entry> &entries() const { return _entries; }
    bool isRollSource() const { return _rollSource; }
    // "Roll Width:" for a roll source, else "Paper Size:".
    QString caption() const;
    // The custom entry's position; -1 when the menu has none (borderless).
    qsizetype customIndex() const { return _customIndex; }
    void setCustomSize(std::shared_ptr<MVXPageSize> size);

    struct Match
    {
        qsizetype index = -1; // -1: none (an empty menu)
        bool exact = false;   // the entry has the size asked for
    };
    // The entry for a size in points (an infinite height: a roll page).
    // Roll widths (region "roll", or any entry asked for with an infinite
    // height) match by width and only on a roll source; other entries by
    // width and height. Without a match: for a roll page on a sheet source
    // the first entry; else the custom entry when `allowCustom`; else the
    // first roll width wider than asked for; else the last entry.
    Match entryForSize(const QSizeF &points, bool allowCustom) const;

    // Two lengths in points are the same when they differ by less than a
    // ten-thousandth of a point or are the same single-precision number,
    // which is how the document keeps them (its long lengths are coarser).
    static bool sameLength(double a, double b);
    // "%.2f cm (%.2f in)" of the width.
    static QString rollWidthTitle(const MVXPageSize &size);

private:
    QList<Entry> _entries;
    bool _rollSource = false;
    qsizetype _customIndex = -1;
};
