/*
 * Builds the document window's tool bar and keeps its controls in step with the canvas, the
 * sidebars and the document. The constructor registers commands first, since a button can be made
 * only for a command that has an action, then fills the bar in the default order and starts
 * observing. Clicks go out as commands or sidebar toggles; state comes back through action
 * changes, zoom notifications and resize signals, and is read anew from its owner each time.
 * Placing images runs asynchronously, so its callbacks check that the toolbar, page and document
 * still exist.
 */
#include "window/toolbar/MVXDocumentWindowToolbar.h"

#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "editing/MVXCanvasNotifications.h"
#include "editing/MVXWindowActions.h"
#include "widgets/import/MVXImageImporter.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/toolbar/MVXImageChooser.h"
#include "window/toolbar/MVXToolbarSegments.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/store/Observation.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <limits>

namespace {

// The zoom control's segments, in order, and the commands they run.
constexpr MVXCommand zoomSegmentCommands[] = {MVXCommand::ZoomToFit, MVXCommand::ZoomOut, MVXCommand::ActualSize,
                                              MVXCommand::ZoomIn};

enum class Glyph { Fit, Minus, ActualSize, Plus, LeftPane, RightPane };

// The theme's icon `name`, or a simple drawn one where the theme has none.
QIcon segmentIcon(const QString &name, Glyph glyph)
{
    // The glyph counts only when the theme has no icon of this name.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QPixmap pixmap(32, 32);
    // 32 pixels at ratio 2 give a 16 by 16 drawing area, and the coordinates below are in those
    // units: a line from 3 to 13 covers pixels 6 to 26.
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    switch (glyph) {
    case Glyph::Fit:
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
        painter.drawRect(QRectF(5.5, 6, 5, 4));
        break;
    case Glyph::Minus:
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Glyph::Plus:
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
        painter.drawLine(QPointF(8, 3), QPointF(8, 13));
        break;
    // The braces are needed: without them the later case labels would jump past the initialisation
    // of `font`.
    case Glyph::ActualSize: {
        QFont font = painter.font();
        font.setPixelSize(8);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case Glyph::LeftPane:
    case Glyph::RightPane:
        painter.drawRect(QRectF(1.5, 3.5, 13, 9));
        // Both panes are 4.5 wide and lie against the frame, which runs from 1.5 to 14.5: the left
        // fills 1.5 to 6, the right 10 to 14.5.
        painter.fillRect(glyph == Glyph::LeftPane ? QRectF(1.5, 3.5, 4.5, 9) : QRectF(10, 3.5, 4.5, 9),
                         QColor(60, 60, 60));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// The order here is the order on the bar. Space identifiers may repeat, as each one makes a new
// spacer; the others stand once because their widgets are stored by identifier.
QStringList MVXDocumentWindowToolbar::defaultItemIdentifiers()
{
    return {MVXToolbarSpaceItemIdentifier,
            kImportToolbarItemIdentifier,
            kAddPageToolbarItemIdentifier,
            MVXToolbarFlexibleSpaceItemIdentifier,
            kCenterOnPageToolbarItemIdentifier,
            kCropToFitToolbarItemIdentifier,
            kRotateToFitToolbarItemIdentifier,
            MVXToolbarSpaceItemIdentifier,
            MVXToolbarSpaceItemIdentifier,
            kRulersToolbarItemIdentifier,
            kMetadataToolbarItemIdentifier,
            MVXToolbarFlexibleSpaceItemIdentifier,
            kPrintManagerToolbarItemIdentifier,
            kMediaManagerToolbarItemIdentifier,
            kPrintToolbarItemIdentifier,
            MVXToolbarSpaceItemIdentifier,
            kZoomToolbarItemIdentifier,
            MVXToolbarSpaceItemIdentifier,
            kSidebarsToolbarItemIdentifier};
}

QStringList MVXDocumentWindowToolbar::allowedItemIdentifiers()
{
    return {kImportToolbarItemIdentifier,
            kAddPageToolbarItemIdentifier,
            kCenterOnPageToolbarItemIdentifier,
            kCropToFitToolbarItemIdentifier,
            kSidebarsToolbarItemIdentifier,
            kRotateToFitToolbarItemIdentifier,
            kRulersToolbarItemIdentifier,
            kMetadataToolbarItemIdentifier,
            kZoomToolbarItemIdentifier,
            kPrintManagerToolbarItemIdentifier,
            kMediaManagerToolbarItemIdentifier,
            kPrintToolbarItemIdentifier,
            MVXToolbarFlexibleSpaceItemIdentifier,
            MVXToolbarSpaceItemIdentifier,
            MVXToolbarSeparatorItemIdentifier,
            MVXToolbarCustomizeItemIdentifier};
}

// Keeps references to the window, canvas, sidebars, actions and chooser, so these must stay alive
// as long as the toolbar is used. The toolbar object itself is a child of the window.
MVXDocumentWindowToolbar::MVXDocumentWindowToolbar(QMainWindow &window, MVXMainDocumentViewController &canvas,
                                                   MVXMainWindowSidebars &sidebars, MVXWindowActions &actions,
                                                   MVXImageChooser &chooser, std::function<void()> openMediaManager)
    : QObject(&window),
      _window(window),
      _canvas(canvas),
      _sidebars(sidebars),
      _actions(actions),
      _chooser(chooser),
      _notificationCenter(*canvas.environment().notificationCenter),
      _toolBar(new QToolBar(tr("Toolbar"), &window))
{
    _toolBar->setObjectName(QStringLiteral("documentToolbar"));
    _toolBar->setMovable(false);
    _toolBar->setFloatable(false);
    _toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    _toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Must come before the loop: makeButton() answers null for a command without an action, and
    // the loop would then leave that button out.
    addCommands(std::move(openMediaManager));
    for (const QString &identifier : defaultItemIdentifiers()) {
        if (identifier == MVXToolbarSpaceItemIdentifier || identifier == MVXToolbarFlexibleSpaceItemIdentifier) {
            addSpace(identifier == MVXToolbarFlexibleSpaceItemIdentifier);
        } else if (QWidget *made = itemForItemIdentifier(identifier)) {
            // Stored by identifier so that zoomControl() and sidebarsControl() can find theirs
            // again. Spacers are not stored, and an identifier that gives no widget is passed
            // over.
            _items.insert(identifier, made);
            _toolBar->addWidget(made);
        }
    }
    window.addToolBar(Qt::TopToolBarArea, _toolBar);
    // Plain buttons follow the bar's style by a connection of their own. The segment controls know
    // only text or no text, so every style but text only counts as not text only.
    connect(_toolBar, &QToolBar::toolButtonStyleChanged, this, [this](Qt::ToolButtonStyle style) {
        for (MVXToolbarSegments *control : {zoomControl(), sidebarsControl()})
            if (control)
                control->setTextOnly(style == Qt::ToolButtonTextOnly);
    });
    observe();
    // The observers report only later changes, so the first state is set by hand.
    updateZoomToolbar();
    updateSidebarsToolbar();
}

MVXDocumentWindowToolbar::~MVXDocumentWindowToolbar()
{
    // The observer callback captures this object and must not run after it is gone.
    _notificationCenter.removeObserver(this);
}

void MVXDocumentWindowToolbar::addCommands(std::function<void()> openMediaManager)
{
    MVXCanvasEnvironment services = _canvas.environment();
    MVXMainDocumentViewController *canvas = &_canvas;
    // Registered here because the button made later for this command looks its action up.
    _actions.add(MVXCommand::PlaceImages, tr("Place..."), {}, this, [this] { importImages(); });
    // A switch of the document, and the initial value of new documents.
    const auto addSwitch = [&](MVXCommand command, const QString &title, bool (MVXDocument::*value)() const,
                               void (MVXDocument::*setValue)(bool), const QString &key) {
        // Everything is captured by value, since the helper's parameters end when it returns while
        // the action lives on. The document is asked of the canvas at each run, so the command
        // does nothing while there is none.
        QAction *action = _actions.add(command, title, {}, this, [canvas, services, value, setValue, key] {
            MVXDocument *document = canvas->document();
            if (!document)
                return;
            // Flips what the document has now, not what the action shows. From off, the document
            // is set on and on is stored as the default too.
            const bool on = !(document->*value)();
            (document->*setValue)(on);
            services.defaults->setValue(key, on);
        });
        action->setCheckable(true);
        // The check mark is read from the document, and is cleared when there is none.
        _actions.setRefresh(command, [canvas, value](QAction &item) {
            const MVXDocument *document = canvas->document();
            item.setChecked(document && (document->*value)());
        });
    };
    addSwitch(MVXCommand::ToggleCropToFit, tr("Crop to Fit"), &MVXDocument::scaleToFitValue,
              &MVXDocument::setScaleToFitValue, MVXPreferencesLayoutScaleToFit);
    addSwitch(MVXCommand::ToggleRotateToFit, tr("Rotate to Fit"), &MVXDocument::rotateToFitValue,
              &MVXDocument::setRotateToFitValue, MVXPreferencesLayoutRotateToFit);
    // Read before the move below, which may leave the function empty; the enabling test needs to
    // know whether one was given.
    const bool hasMediaManager = bool(openMediaManager);
    _actions.add(
        MVXCommand::ShowMediaManager, tr("Media Manager"), {}, this,
        [openMediaManager = std::move(openMediaManager)] {
            if (openMediaManager)
                openMediaManager();
        },
        [hasMediaManager] { return hasMediaManager; });
    _actions.validate();
}

void MVXDocumentWindowToolbar::observe()
{
    // The canvas is the sender filter, so a zoom in another window's canvas does not touch this
    // control.
    _notificationCenter.addObserver(
        this, MVXDocumentViewZoomChangedNotification, &_canvas,
        [this](const platform::Notification &) { updateZoomToolbar(); });
    connect(&_sidebars, &MVXMainWindowSidebars::sidebarsResized, this, &MVXDocumentWindowToolbar::updateSidebarsToolbar);
    // The fit switches show the document's flags whoever sets them: the
    // layouts palette has check boxes of its own.
    if (MVXDocument *document = _canvas.document())
        for (const QString &key : {gen::MVXDocumentAttributes::scaleToFit, gen::MVXDocumentAttributes::rotateToFit})
            store::observe(this, document, key, store::ObserveOption::New,
                           [this](const store::Change &) { _actions.validate(); });
}

void MVXDocumentWindowToolbar::addSpace(bool flexible)
{
    // Made without a parent; adding it to the bar hands it over.
    auto *space = new QWidget;
    // A flexible space takes up free width, pushing its neighbours apart; a fixed one is 16 wide.
    if (flexible)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(16);
    _toolBar->addWidget(space);
}

// Answers null for an identifier without a branch, and for a button whose command has no action.
// The caller must check for that.
QWidget *MVXDocumentWindowToolbar::itemForItemIdentifier(const QString &identifier)
{
    QWidget *made = nullptr;
    if (identifier == kImportToolbarItemIdentifier)
        made = makeButton(tr("Place"), tr("Place images on page"), QStringLiteral("insert-image"),
                          MVXCommand::PlaceImages);
    else if (identifier == kAddPageToolbarItemIdentifier)
        made = makeButton(tr("Add page"), tr("Add a new page to the document"), QStringLiteral("document-new"),
                          MVXCommand::AddPage);
    else if (identifier == kCenterOnPageToolbarItemIdentifier)
        made = makeButton(tr("Center on page"), tr("Center selected images on page"),
                          QStringLiteral("format-justify-center"), MVXCommand::CenterOnPage);
    else if (identifier == kCropToFitToolbarItemIdentifier)
        made = makeButton(tr("Crop to fit"), tr("Crop images to fit into its cells"), QStringLiteral("transform-crop"),
                          MVXCommand::ToggleCropToFit);
    else if (identifier == kRotateToFitToolbarItemIdentifier)
        made = makeButton(tr("Rotate to fit"), tr("Rotate images to fit best into its cells"),
                          QStringLiteral("object-rotate-right"), MVXCommand::ToggleRotateToFit);
    else if (identifier == kRulersToolbarItemIdentifier)
        made = makeButton(tr("Rulers"), tr("Show/hide rulers"), QStringLiteral("measure"), MVXCommand::ToggleRulers,
                          [canvas = &_canvas] { return canvas->rulers().isVisible(); });
    else if (identifier == kPrintManagerToolbarItemIdentifier)
        made = makeButton(tr("Queue Manager"), tr("Manage printing queues"), QStringLiteral("printer"),
                          MVXCommand::ShowQueueManager);
    else if (identifier == kMediaManagerToolbarItemIdentifier)
        made = makeButton(tr("Media Manager"), tr("Edit available media types for printing"),
                          QStringLiteral("media-flash"), MVXCommand::ShowMediaManager);
    else if (identifier == kPrintToolbarItemIdentifier)
        made = makeButton(tr("Print"), tr("Print the document"), QStringLiteral("document-print"), MVXCommand::Print);
    else if (identifier == kZoomToolbarItemIdentifier)
        made = makeZoomControl();
    else if (identifier == kSidebarsToolbarItemIdentifier)
        made = makeSidebarsControl();
    // The object name is the identifier, so the widget can be found by it from outside.
    if (made)
        made->setObjectName(identifier);
    return made;
}

// `active`, when given, supplies the checked state in place of the action's own, as the rulers
// button does with the canvas's rulers. Without it the button is a switch only if its action is
// checkable.
QWidget *MVXDocumentWindowToolbar::makeButton(const QString &label, const QString &toolTip, const QString &iconName,
                                              MVXCommand command, std::function<bool()> active)
{
    QAction *action = _actions.action(command);
    if (!action)
        return nullptr;
    auto *button = new QToolButton;
    button->setText(label);
    button->setToolTip(toolTip);
    button->setIcon(QIcon::fromTheme(iconName));
    button->setAutoRaise(true);
    // Takes the bar's present style, then follows each change of it.
    button->setToolButtonStyle(_toolBar->toolButtonStyle());
    connect(_toolBar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    // Worked out before `active` is moved into the lambda below, after which it can no longer be
    // asked.
    const bool isSwitch = active || action->isCheckable();
    button->setCheckable(isSwitch);
    // Copies the enabled and checked state from their source to the button, never the other way.
    // It is run once now, at each change of the action and after each click.
    const auto follow = [button, action, active = std::move(active)] {
        button->setEnabled(action->isEnabled());
        if (active)
            button->setChecked(active());
        else if (action->isCheckable())
            button->setChecked(action->isChecked());
    };
    // With the button as context the connection ends when the button is destroyed, so the captured
    // pointer is not used after that.
    connect(action, &QAction::changed, button, follow);
    follow();
    // A checkable button flips itself before it reports the click, so its own state may differ
    // from the real one until follow() runs.
    connect(button, &QToolButton::clicked, this, [this, command, follow] {
        _actions.trigger(command);
        // A switch shows what the command made of it, also when it ran not.
        follow();
    });
    return button;
}

// The segments must keep the order of zoomSegmentCommands, because a click is turned into a
// command by its index: segment 1 runs ZoomOut, segment 3 ZoomIn.
QWidget *MVXDocumentWindowToolbar::makeZoomControl()
{
    auto *control = new MVXToolbarSegments(
        tr("Zoom"),
        {{segmentIcon(QStringLiteral("zoom-fit-best"), Glyph::Fit), tr("Zoom to fit window"), tr("Fit to window")},
         {segmentIcon(QStringLiteral("zoom-out"), Glyph::Minus), tr("Zoom down"), tr("Zoom out")},
         {segmentIcon(QStringLiteral("zoom-original"), Glyph::ActualSize), tr("Set to 100%"), tr("Actual size")},
         {segmentIcon(QStringLiteral("zoom-in"), Glyph::Plus), tr("Zoom up"), tr("Zoom in")}});
    control->setToolTip(tr("Change the zoom level for the document view"));
    connect(control, &MVXToolbarSegments::segmentClicked, this, [this](int segment) {
        // Guards the table against an index outside 0 to 3.
        if (segment >= 0 && segment < int(std::size(zoomSegmentCommands)))
            _actions.trigger(zoomSegmentCommands[segment]);
        // A click that changed no level leaves the control as the level says.
        updateZoomToolbar();
    });
    return control;
}

// Segment 0 is the left sidebar and segment 1 the right, both here and in updateSidebarsToolbar().
QWidget *MVXDocumentWindowToolbar::makeSidebarsControl()
{
    auto *control = new MVXToolbarSegments(
        tr("Sidebars"),
        {{segmentIcon(QStringLiteral("sidebar-show"), Glyph::LeftPane), tr("Hide or show the left sidebar"), tr("Left")},
         {segmentIcon(QStringLiteral("sidebar-show-right"), Glyph::RightPane), tr("Hide or show the right sidebar"),
          tr("Right")}});
    control->setToolTip(tr("Hide or show the sidebars"));
    connect(control, &MVXToolbarSegments::segmentClicked, this, [this](int segment) {
        if (segment == 0 || segment == 1)
            _sidebars.toggleSidebarView(segment == 0 ? MVXMainWindowSidebars::Side::Left
                                                     : MVXMainWindowSidebars::Side::Right);
        // Sets the segments from the sidebars' real state, also when the toggle changed nothing.
        updateSidebarsToolbar();
    });
    return control;
}

// Null when the bar holds no such item, so callers test the answer.
MVXToolbarSegments *MVXDocumentWindowToolbar::zoomControl() const
{
    return qobject_cast<MVXToolbarSegments *>(item(kZoomToolbarItemIdentifier));
}

MVXToolbarSegments *MVXDocumentWindowToolbar::sidebarsControl() const
{
    return qobject_cast<MVXToolbarSegments *>(item(kSidebarsToolbarItemIdentifier));
}

void MVXDocumentWindowToolbar::updateZoomToolbar()
{
    MVXToolbarSegments *control = zoomControl();
    if (!control)
        return;
    // Level 0 stands for fit to window; other values are compared with 100 for actual size. At 0
    // only the first segment is selected, at 100 only the third, and at 150 none.
    const int level = _canvas.zoom().level();
    const bool fit = level == 0;
    control->setSegmentSelected(0, fit);
    // Zooming out and in are steps, not states, so these segments do not stay selected after a
    // click.
    control->setSegmentSelected(1, false);
    control->setSegmentSelected(2, !fit && level == 100);
    control->setSegmentSelected(3, false);
    // Fit is tested apart because its 0 is not a real zoom level to hold against the limits. At
    // the lowest level only zooming out is disabled, at the highest only zooming in.
    control->setSegmentEnabled(1, fit || level > MVXCanvasZoom::minLevel());
    control->setSegmentEnabled(3, fit || level < MVXCanvasZoom::maxLevel());
}

void MVXDocumentWindowToolbar::updateSidebarsToolbar()
{
    if (MVXToolbarSegments *control = sidebarsControl()) {
        // Selected means shown, hence the negation.
        control->setSegmentSelected(0, !_sidebars.isLeftSidebarHidden());
        control->setSegmentSelected(1, !_sidebars.isRightSidebarHidden());
    }
}

void MVXDocumentWindowToolbar::importImages()
{
    // The chooser may answer after the toolbar has gone, so the callback holds a guarded pointer
    // in place of `this`.
    const QPointer<MVXDocumentWindowToolbar> toolbar(this);
    _chooser.chooseImages(&_window, [toolbar](const QStringList &paths) {
        // An empty choice returns before the kept importer is replaced.
        if (!toolbar || paths.isEmpty())
            return;
        MVXMainDocumentViewController &canvas = toolbar->_canvas;
        const MVXPageViewController *current = canvas.currentPageViewController();
        // The page is fixed when the files are chosen: turning to another page during the import
        // does not change where the images go. Without a current page it is null, and the images
        // are not added.
        const QPointer<MVXPage> page = current ? current->page() : nullptr;
        const QPointer<MVXDocument> document = canvas.document();
        // A new Place replaces the import kept before.
        toolbar->_importer = &MVXImageImporter::current();
        toolbar->_importer->processImagePaths(
            paths, &toolbar->_window,
            [page, document](const QList<MVXImportedImage> &images) {
                // Either may have been destroyed while the images were read; the result is then
                // dropped.
                if (page && document)
                    document->addImagesToPageAtImageIndexMousePosition(
                        images, page, std::numeric_limits<quint64>::max(), QPointF());
            },
            [toolbar] {
                // Forgets the importer at the end of the run, if the toolbar is still there.
                if (toolbar)
                    toolbar->_importer = nullptr;
            });
    });
}
