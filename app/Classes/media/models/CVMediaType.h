#pragma once

#include "media/manager/PackagePlistEntry.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MVXPrintMedia;
class QAction;
class QObject;

// One row of a paper maker's flat media list (MVXPrintMediaCVModel): either
// a group title or one media with the flag that marks it for installing,
// removing or switching off. A media row may carry the package-list entry of
// the package it comes from; the models keep it for whoever installs and
// never read it. Titles and maker names come from media files, some of them
// downloaded: they are plain text. GUI thread only.
class CVMediaType
{
public:
    using Action = std::function<void(const std::shared_ptr<MVXPrintMedia> &)>;

    // A media row: titled with the media's name, under the media's maker.
    CVMediaType(std::shared_ptr<MVXPrintMedia> media, std::optional<PackagePlistEntry> plistEntry);
    // A group title row of the maker `vendor`.
    CVMediaType(const QString &groupName, const QString &vendor);

    bool isSelected() const { return _isSelected; }
    void setIsSelected(bool selected) { _isSelected = selected; }
    bool isGroup() const { return _isGroup; }
    QString title() const { return _title; }
    QString vendorName() const { return _vendorName; }
    // nullptr for a group row.
    const std::shared_ptr<MVXPrintMedia> &media() const { return _media; }
    const std::optional<PackagePlistEntry> &plistEntry() const { return _plistEntry; }

    // A new menu item for this row, owned by `parent`. A group row gives a
    // disabled title in bold (12 points) that does nothing. A media row gives
    // an item that calls `action` with its media when triggered, carries the
    // media as its data, sits one level in (property "indentationLevel") and
    // is checked when its title is `initialSelection`.
    QAction *menuItemWithAction(const Action &action, const QString &initialSelection, QObject *parent) const;

private:
    bool _isSelected = false;
    bool _isGroup = false;
    QString _title;
    QString _vendorName;
    std::shared_ptr<MVXPrintMedia> _media;
    std::optional<PackagePlistEntry> _plistEntry;
};
