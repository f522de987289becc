/*
 * Builds list rows, each a group title or one media, and turns a row into a menu item. The group
 * flag decides between a disabled title and a checkable item wired to the caller's action.
 */
#include "media/models/CVMediaType.h"

#include "printers/media/MVXPrintMedia.h"

#include "platform/MenuTitle.h"

#include <QAction>
#include <QFont>

// Title and maker are read before `media` is moved from, because members initialise in declaration
// order and `_media` is declared after them.
CVMediaType::CVMediaType(std::shared_ptr<MVXPrintMedia> media, std::optional<PackagePlistEntry> plistEntry)
    : _title(media ? media->mediaName() : QString()), _vendorName(media ? media->vendorName() : QString()),
      _media(std::move(media)), _plistEntry(std::move(plistEntry))
{
}

CVMediaType::CVMediaType(const QString &groupName, const QString &vendor)
    : _isGroup(true), _title(groupName), _vendorName(vendor)
{
}

QAction *CVMediaType::menuItemWithAction(const Action &action, const QString &initialSelection, QObject *parent) const
{
    auto *item = new QAction(platform::menuTitleForText(_title), parent);
    if (_isGroup) {
        QFont bold = item->font();
        bold.setBold(true);
        bold.setPointSizeF(12.0);
        item->setFont(bold);
        item->setEnabled(false);
        return item;
    }
    item->setProperty("indentationLevel", 1);
    item->setData(QVariant::fromValue(_media));
    item->setCheckable(true);
    item->setChecked(_title == initialSelection);
    if (action) {
        // The handler holds its own copies of `action` and the media, so it still works after this
        // row is gone.
        QObject::connect(item, &QAction::triggered, item, [action, media = _media] { action(media); });
    }
    return item;
}
