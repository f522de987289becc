/*
 * Builds two nested split views, gives each its own MVXSplitViewController with this object as
 * delegate, and restores folded states from the user defaults. Folding goes through
 * setSubviewIsCollapsedWithAnimation(), where 1 is the first subview and 2 the last, and the
 * delegate callback brings the arrow and the canvas's buttons into line. The sidebars are restored
 * either from splitViewDidLoad() or from the fallback step that start() queues;
 * _splitViewInitWasCalled keeps the fallback from doing it again. Deferred steps all pass through
 * later(), so stop() can cancel them by key.
 */
#include "window/mainwindow/MVXMainWindowSidebars.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXWindowActions.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "panels/info/MVXImageInfoViewController.h"
#include "panels/split/MVXSplitView.h"
#include "panels/split/MVXSplitViewController.h"
#include "scene/MVXScheduler.h"
#include "window/mainwindow/MVXBottomBarView.h"

#include "platform/UserDefaults.h"

#include <QAction>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// The environment's defaults, scheduler and notification center must outlive this object; the
// first two are dereferenced here and so must not be null. The widgets start without a parent and
// get one as they are added to a split view, scroll area or layout, except _splitView, which is
// left to the caller.
MVXMainWindowSidebars::MVXMainWindowSidebars(MVXMainDocumentViewController &canvas, QWidget *mediaBrowser,
                                             QWidget *rightSidebar, MVXWindowActions &actions, QObject *parent)
    : QObject(parent),
      _canvas(canvas),
      _defaults(*canvas.environment().defaults),
      _scheduler(*canvas.environment().scheduler),
      _splitView(new MVXSplitView(Qt::Horizontal)),
      _leftSplitView(new MVXSplitView(Qt::Vertical)),
      _leftSideBar(new QWidget),
      _rightSideBarContainerView(rightSidebar),
      _imageInfo(new MVXImageInfoViewController({canvas.environment().notificationCenter,
                                                 canvas.environment().defaults, MVXMeasurementUtils::instance(),
                                                 canvas.environment().scheduler})),
      _toggleImagePropertiesButton(new QToolButton)
{
    // A first window shows the pane folded.
    _defaults.registerDefaults({{MVXPreferencesMainSplitViewHideMeta, true}});
    _imageInfo->setCanvas(&canvas);
    _leftSplitView->setObjectName(QStringLiteral("leftSplitView"));
    // Added before the pane, so that the pane is the last subview, the one that the length limits
    // and isImageInfoHidden() refer to.
    _leftSplitView->addWidget(mediaBrowser);
    // The pane scrolls where its fields need more than its height.
    auto *pane = new QScrollArea;
    pane->setFrameShape(QFrame::NoFrame);
    // The fields follow the width of the viewport, which matters because there is no horizontal
    // scroll bar to reach a cut-off part.
    pane->setWidgetResizable(true);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setWidget(_imageInfo);
    _leftSplitView->addWidget(pane);
    _leftSplitView->finishSetUp();
    // Equal limits fix the pane's height, so dragging the divider cannot change it and the media
    // browser takes up any difference.
    _leftSplitView->setLastSubviewMinLength(kImageInfoHeight);
    _leftSplitView->setLastSubviewMaxLength(kImageInfoHeight);
    _leftController = new MVXSplitViewController(this);
    _leftController->setSplitView(_leftSplitView);
    _leftController->setHasCollapsableLastSplitSubview(true);
    // Set before setUpFromControls(), so that a callback made during the set-up already reaches
    // this object.
    _leftController->setDelegate(this);
    _leftController->setUpFromControls();

    // The left column: the split view above the bar with the pane's button.
    _leftSideBar->setObjectName(QStringLiteral("leftSideBar"));
    auto *bottomBar = new MVXBottomBarView;
    bottomBar->setObjectName(QStringLiteral("leftBottomBar"));
    _toggleImagePropertiesButton->setObjectName(QStringLiteral("toggleImagePropertiesButton"));
    _toggleImagePropertiesButton->setAutoRaise(true);
    auto *bar = new QHBoxLayout(bottomBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addStretch(1);
    bar->addWidget(_toggleImagePropertiesButton);
    auto *leftColumn = new QVBoxLayout(_leftSideBar);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    leftColumn->addWidget(_leftSplitView, 1);
    leftColumn->addWidget(bottomBar);
    updateImageInfoToggle();

    _splitView->setObjectName(QStringLiteral("mainSplitView"));
    // The order decides the meaning of first and last: the sidebars must stay at the two ends,
    // with the canvas, which gets no limits here, between them.
    _splitView->addWidget(_leftSideBar);
    _splitView->addWidget(canvas.view());
    _splitView->addWidget(rightSidebar);
    _splitView->finishSetUp();
    _splitView->setFirstSubviewMinLength(kLeftSidebarWidth);
    _splitView->setFirstSubviewMaxLength(kLeftSidebarMaxWidth);
    _splitView->setLastSubviewMinLength(kRightSidebarWidth);
    _splitView->setLastSubviewMaxLength(kRightSidebarWidth);
    for (MVXSplitView *splitView : {_splitView, _leftSplitView}) {
        splitView->setHandleWidth(1);
        splitView->setDividerColor(splitView->palette().color(QPalette::Mid));
    }
    // Passes the signal straight on. A fold also emits sidebarsResized() from the delegate
    // callback, so listeners must cope with hearing it more than once for one change.
    connect(_splitView, &MVXSplitView::subviewsResized, this, &MVXMainWindowSidebars::sidebarsResized);

    // The controller titles and runs the two items.
    auto *left = actions.adopt(MVXCommand::ToggleLeftSidebar, new QAction(tr("Show Left Sidebar")));
    auto *right = actions.adopt(MVXCommand::ToggleRightSidebar, new QAction(tr("Show Right Sidebar")));
    _controller = new MVXSplitViewController(this);
    _controller->setSplitView(_splitView);
    _controller->setFirstSplitSubviewMenuItem(left);
    _controller->setLastSplitSubviewMenuItem(right);
    _controller->setDelegate(this);
    _controller->setUpFromControls();
    // The lambda holds a plain pointer to the controller, which must therefore exist whenever one
    // of these actions is refreshed.
    for (const MVXCommand command : {MVXCommand::ToggleLeftSidebar, MVXCommand::ToggleRightSidebar})
        actions.setRefresh(command, [controller = _controller](QAction &item) { controller->validateMenuItem(&item); });

    _leftSplitView->setSizes({1000, kImageInfoHeight});
    _splitView->setSizes({kLeftSidebarWidth, 1000, kRightSidebarWidth});
}

MVXMainWindowSidebars::~MVXMainWindowSidebars()
{
    stop();
}

// Reads the live state of the split view, which can differ from the saved one after
// toggleSidebarView().
bool MVXMainWindowSidebars::isLeftSidebarHidden() const
{
    return _splitView->firstSubviewIsCollapsed();
}

bool MVXMainWindowSidebars::isRightSidebarHidden() const
{
    return _splitView->lastSubviewIsCollapsed();
}

bool MVXMainWindowSidebars::isImageInfoHidden() const
{
    return _leftSplitView->lastSubviewIsCollapsed();
}

// Saves `hidden` at once, without waiting for the animation or checking whether the state changes.
// For example, hideRightSidebar() folds subview 2 and stores true under the right sidebar's key,
// which applySavedSidebarStates() reads in the next window. `which` and `key` must name the same
// side.
void MVXMainWindowSidebars::setSidebarHidden(int which, bool hidden, const QString &key)
{
    _splitView->setSubviewIsCollapsedWithAnimation(which, hidden, true);
    _defaults.setValue(key, hidden);
}

void MVXMainWindowSidebars::showLeftSidebar()
{
    setSidebarHidden(1, false, MVXPreferencesMainSplitViewHideLeft);
}

void MVXMainWindowSidebars::hideLeftSidebar()
{
    setSidebarHidden(1, true, MVXPreferencesMainSplitViewHideLeft);
}

void MVXMainWindowSidebars::showRightSidebar()
{
    setSidebarHidden(2, false, MVXPreferencesMainSplitViewHideRight);
}

void MVXMainWindowSidebars::hideRightSidebar()
{
    setSidebarHidden(2, true, MVXPreferencesMainSplitViewHideRight);
}

// Decides by what is on screen, not by the saved value. If toggleSidebarView() folded the sidebar
// while false was saved, this unfolds it and writes false again.
void MVXMainWindowSidebars::toggleInOutLeftSidebar()
{
    if (isLeftSidebarHidden())
        showLeftSidebar();
    else
        hideLeftSidebar();
}

void MVXMainWindowSidebars::toggleInOutRightSidebar()
{
    if (isRightSidebarHidden())
        showRightSidebar();
    else
        hideRightSidebar();
}

// Bypasses setSidebarHidden(), so the next window still opens with the state saved before.
void MVXMainWindowSidebars::toggleSidebarView(Side side)
{
    const int which = side == Side::Left ? 1 : 2;
    const bool collapsed = which == 1 ? isLeftSidebarHidden() : isRightSidebarHidden();
    _splitView->setSubviewIsCollapsedWithAnimation(which, !collapsed, true);
}

void MVXMainWindowSidebars::updateImageInfoToggle()
{
    _toggleImagePropertiesButton->setArrowType(isImageInfoHidden() ? Qt::UpArrow : Qt::DownArrow);
}

void MVXMainWindowSidebars::start()
{
    later("checkSplitview", 1.0, &MVXMainWindowSidebars::checkSplitview);
}

// Final: nothing resets _stopped, so a later start() queues nothing, and a step that still fires
// returns without running its task.
void MVXMainWindowSidebars::stop()
{
    _stopped = true;
    // Each name passed to later() has to be listed here too, or its step would stay queued.
    for (const char *step : {"checkSplitview", "checkMetaViewState", "delayedSplitViewStateRefresh"})
        _scheduler.cancel(stepKey(step));
}

// The object's address keeps windows that share a scheduler from cancelling each other's steps. At
// address 4096, checkSplitview gives "MVXMainWindowSidebars.checkSplitview.4096".
QString MVXMainWindowSidebars::stepKey(const char *step) const
{
    return QStringLiteral("MVXMainWindowSidebars.%1.%2").arg(QLatin1String(step)).arg(quintptr(this));
}

void MVXMainWindowSidebars::later(const char *step, double seconds, void (MVXMainWindowSidebars::*task)())
{
    if (_stopped)
        return;
    // Dropped with the window, and never run once it has closed.
    _scheduler.later(stepKey(step), seconds, this, [this, task] {
        if (!_stopped)
            (this->*task)();
    });
}

void MVXMainWindowSidebars::splitViewDidLoad(MVXSplitView *splitView)
{
    // Even without a delay the pane's step goes through the scheduler, so stop() can still cancel
    // it; the sidebars are restored directly.
    if (splitView == _leftSplitView)
        later("checkMetaViewState", 0.0, &MVXMainWindowSidebars::checkMetaViewState);
    else if (splitView == _splitView)
        applySavedSidebarStates();
}

void MVXMainWindowSidebars::applySavedSidebarStates()
{
    // Set first, so that the step queued by start() finds the work done and leaves the sidebars
    // alone.
    _splitViewInitWasCalled = true;
    // Only folds: a saved false leaves the sidebar as it is.
    if (_defaults.boolValue(MVXPreferencesMainSplitViewHideRight))
        _splitView->setSubviewIsCollapsedWithAnimation(2, true, false);
    if (_defaults.boolValue(MVXPreferencesMainSplitViewHideLeft))
        _splitView->setSubviewIsCollapsedWithAnimation(1, true, true);
    later("delayedSplitViewStateRefresh", 0.5, &MVXMainWindowSidebars::delayedSplitViewStateRefresh);
}

void MVXMainWindowSidebars::checkSplitview()
{
    if (!_splitViewInitWasCalled)
        applySavedSidebarStates();
}

void MVXMainWindowSidebars::checkMetaViewState()
{
    // Unlike the sidebars, the pane is set in both directions, so a saved false unfolds it. With
    // nothing saved, the default registered in the constructor folds it.
    _leftSplitView->setSubviewIsCollapsedWithAnimation(2, _defaults.boolValue(MVXPreferencesMainSplitViewHideMeta),
                                                       true);
    updateImageInfoToggle();
}

void MVXMainWindowSidebars::delayedSplitViewStateRefresh()
{
    // The callback ignores its last two arguments and reads the live states, so 2 and true do not
    // claim that the right sidebar is folded.
    splitViewSplitSubviewDidChangeState(_splitView, 2, true);
}

void MVXMainWindowSidebars::splitViewSplitSubviewDidChangeState(MVXSplitView *splitView, int, bool)
{
    // Both containers are updated whichever sidebar changed, and either may be null.
    if (splitView == _splitView) {
        if (QWidget *buttons = _canvas.showRightSideBarButtonContainer())
            buttons->setVisible(isRightSidebarHidden());
        if (QWidget *buttons = _canvas.showLeftSideBarButtonContainer())
            buttons->setVisible(isLeftSidebarHidden());
        emit sidebarsResized();
    } else if (splitView == _leftSplitView) {
        updateImageInfoToggle();
    }
}
