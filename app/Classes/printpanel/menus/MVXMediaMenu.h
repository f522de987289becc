#pragma once

#include <QList>
#include <QString>

#include <memory>

class MVXPrintMedia;

// The rows of a printer's media menu: the media that allow the printer's ink
// set, filed by paper maker and, within a maker, by group, each filing under
// a heading where one is needed to tell them apart. Built from values, so
// every menu that lists media (the print palette's pop-up, the media rows of
// other windows) shows them alike. Any thread.
class MVXMediaMenu
{
public:
    struct Entry
    {
        enum class Kind { Heading, Media };
        Kind kind = Kind::Media;
        QString title;
        // The media of a Media row; nullptr for a heading.
        std::shared_ptr<MVXPrintMedia> media;
    };

    // `media` in the printer's order; those that refuse `inkSetName` are left
    // out. Makers, and the groups within a maker, are sorted ignoring case;
    // a media without group is filed under `commonGroupName`, which sorts
    // like any other group. Headings: with several makers, the maker's name
    // ("Maker - Group" for a maker with several groups); with one maker, the
    // group's name when there are several groups, else none at all. Within a
    // group the media keep their order.
    static MVXMediaMenu build(const QList<std::shared_ptr<MVXPrintMedia>> &media, const QString &inkSetName,
                              const QString &commonGroupName);

    const QList<Entry> &entries() const { return _entries; }
    bool hasMedia() const;

    // The row to select: the last media row named `currentName`, else the
    // first one named `defaultName`, else the first media row; -1 when there
    // is no media row. Empty names name nothing.
    qsizetype indexToSelect(const QString &currentName, const QString &defaultName) const;

private:
    QList<Entry> _entries;
};
