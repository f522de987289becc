#pragma once

#include "editing/MVXCommand.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class MVXImageChooser;
class MVXImageImporter;
class MVXMainDocumentViewController;
class MVXMainWindowSidebars;
class MVXToolbarSegments;
class MVXWindowActions;
class QMainWindow;
class QToolBar;
class QWidget;

namespace platform {
class NotificationCenter;
}

// The identifiers of the document window's toolbar items; each text is its own name.
inline const QString kImportToolbarItemIdentifier = QStringLiteral("kImportToolbarItemIdentifier");
inline const QString kAddPageToolbarItemIdentifier = QStringLiteral("kAddPageToolbarItemIdentifier");
inline const QString kCenterOnPageToolbarItemIdentifier = QStringLiteral("kCenterOnPageToolbarItemIdentifier");
inline const QString kCropToFitToolbarItemIdentifier = QStringLiteral("kCropToFitToolbarItemIdentifier");
inline const QString kRotateToFitToolbarItemIdentifier = QStringLiteral("kRotateToFitToolbarItemIdentifier");
inline const QString kRulersToolbarItemIdentifier = QStringLiteral("kRulersToolbarItemIdentifier");
// Listed, but no item is made for it.
inline const QString kMetadataToolbarItemIdentifier = QStringLiteral("kMetadataToolbarItemIdentifier");
inline const QString kPrintManagerToolbarItemIdentifier = QStringLiteral("kPrintManagerToolbarItemIdentifier");
inline const QString kMediaManagerToolbarItemIdentifier = QStringLiteral("kMediaManagerToolbarItemIdentifier");
inline const QString kPrintToolbarItemIdentifier = QStringLiteral("kPrintToolbarItemIdentifier");
inline const QString kZoomToolbarItemIdentifier = QStringLiteral("kZoomToolbarItemIdentifier");
inline const QString kSidebarsToolbarItemIdentifier = QStringLiteral("kSidebarsToolbarItemIdentifier");
// The standard items every toolbar offers.
inline const QString MVXToolbarSpaceItemIdentifier = QStringLiteral("MVXToolbarSpaceItem");
inline const QString MVXToolbarFlexibleSpaceItemIdentifier = QStringLiteral("MVXToolbarFlexibleSpaceItem");
inline const QString MVXToolbarSeparatorItemIdentifier = QStringLiteral("MVXToolbarSeparatorItem");
inline const QString MVXToolbarCustomizeItemIdentifier = QStringLiteral("MVXToolbarCustomizeToolbarItem");

// The document window's toolbar: placing image files, adding a page,
// centring the selected pictures, the document's crop-to-fit and
// rotate-to-fit switches, the rulers, the print queue and media manager
// windows, printing, the canvas's zoom and the two sidebars, laid out from
// the default item list. Each button runs its command in the window's
// action registry and is enabled as that command is; the zoom and sidebar
// controls follow the canvas and the split view whatever changed them.
// Place asks for image files (MVXImageChooser, modal to the window) and
// hands them to the current importer (MVXImageImporter::current()), which
// adds them to the current page. Owned by the window; the canvas, the
// sidebars and the registry outlive it. GUI thread only.
class MVXDocumentWindowToolbar final : public QObject
{
    Q_OBJECT

public:
    // The items of a new toolbar, and every item a toolbar of this window may hold.
    static QStringList defaultItemIdentifiers();
    static QStringList allowedItemIdentifiers();

    // Adds the toolbar to `window` and the toolbar's own commands to
    // `actions`; `openMediaManager` (may be empty: the item is disabled)
    // shows the media manager.
    MVXDocumentWindowToolbar(QMainWindow &window, MVXMainDocumentViewController &canvas,
                             MVXMainWindowSidebars &sidebars, MVXWindowActions &actions, MVXImageChooser &chooser,
                             std::function<void()> openMediaManager);
    ~MVXDocumentWindowToolbar() override;

    QToolBar *toolBar() const { return _toolBar; }
    // A new item for `identifier`, unparented; nullptr for the Metadata
    // identifier, the standard items and any unknown identifier.
    QWidget *itemForItemIdentifier(const QString &identifier);
    // The toolbar's item of `identifier`; nullptr when it holds none.
    QWidget *item(const QString &identifier) const { return _items.value(identifier); }
    MVXToolbarSegments *zoomControl() const;
    MVXToolbarSegments *sidebarsControl() const;

    // The import of a Place command under way; nullptr once it has completed.
    MVXImageImporter *importer() const { return _importer; }
    void importImages();

    // The zoom control selects fit or 100 % and enables zooming out and in
    // as the canvas's level allows; the sidebar control selects the shown
    // sidebars.
    void updateZoomToolbar();
    void updateSidebarsToolbar();

private:
    void addCommands(std::function<void()> openMediaManager);
    void observe();
    QWidget *makeZoomControl();
    QWidget *makeSidebarsControl();
    // A button that runs `command` and is enabled as it is; `active`
    // (optional) makes it a switch that shows the state it answers.
    QWidget *makeButton(const QString &label, const QString &toolTip, const QString &iconName, MVXCommand command,
                        std::function<bool()> active = {});
    void addSpace(bool flexible);

    QMainWindow &_window;
    MVXMainDocumentViewController &_canvas;
    MVXMainWindowSidebars &_sidebars;
    MVXWindowActions &_actions;
    MVXImageChooser &_chooser;
    platform::NotificationCenter &_notificationCenter;
    QToolBar *_toolBar;
    QHash<QString, QPointer<QWidget>> _items;
    MVXImageImporter *_importer = nullptr;
};
