/*
 * Turns a set of controls and requested values into one checked configuration, applies it to a
 * split view, and then carries traffic both ways. Set-up tests the configuration before it changes
 * anything, then registers as the split view's controller, sets length limits and connects the
 * controls. A click only sends an animated request to the split view; flags, segments and the
 * current three-state change when the split view reports back, and the report then goes on to the
 * delegate. Menu titles and check marks are written later still, when an item is validated.
 */
#include "panels/split/MVXSplitViewController.h"

#include "panels/split/MVXSplitView.h"
#include "widgets/controls/MVXSegmentedControl.h"

#include "platform/Log.h"

#include <QAction>
#include <QMenu>

namespace {

// Gives 0 for a null item and for one whose data holds no number; 0 names neither a subview nor a
// three-state.
int tagOf(const QAction *item)
{
    return item ? item->data().toInt() : 0;
}

} // namespace

MVXSplitViewController::MVXSplitViewController(QObject *parent) : QObject(parent) {}

// Only a controller that finished set-up has registered with the split view, and another may have
// taken its place since, so the registration is cleared only while it still points here.
MVXSplitViewController::~MVXSplitViewController()
{
    if (_isSetUp && _splitView && _splitView->controller() == this)
        _splitView->setController(nullptr);
}

// Writes the effective configuration directly, bypassing the requested values and the choice made
// in setUpFromControls(). No controls have been given at this point, so set-up only configures the
// split view and registers with it.
MVXSplitViewController *MVXSplitViewController::initWithSplitView(MVXSplitView *splitView,
                                                                  bool hasCollapsableFirstSubview,
                                                                  bool hasCollapsableLastSubview,
                                                                  bool isThreeStateSplitViewWithCollapsingFirstSubview,
                                                                  bool isThreeStateSplitViewWithCollapsingLastSubview,
                                                                  QObject *parent)
{
    auto *controller = new MVXSplitViewController(parent);
    controller->_splitView = splitView;
    controller->_effective = {hasCollapsableFirstSubview, hasCollapsableLastSubview,
                              isThreeStateSplitViewWithCollapsingFirstSubview,
                              isThreeStateSplitViewWithCollapsingLastSubview};
    if (controller->setUp())
        return controller;
    // A refused set-up returns before it registers with the split view, so nothing there points to
    // the controller deleted here.
    delete controller;
    return nullptr;
}

MVXSplitViewController *MVXSplitViewController::initWithRegularSplitView(MVXSplitView *splitView,
                                                                         bool hasCollapsableFirstSubview,
                                                                         bool hasCollapsableLastSubview,
                                                                         QObject *parent)
{
    return initWithSplitView(splitView, hasCollapsableFirstSubview, hasCollapsableLastSubview, false, false, parent);
}

MVXSplitViewController *MVXSplitViewController::initWithThreeStateSplitViewWithCollapsingFirstSubview(
    MVXSplitView *splitView, QObject *parent)
{
    return initWithSplitView(splitView, false, false, true, false, parent);
}

MVXSplitViewController *MVXSplitViewController::initWithThreeStateSplitViewWithCollapsingLastSubview(
    MVXSplitView *splitView, QObject *parent)
{
    return initWithSplitView(splitView, false, false, false, true, parent);
}

MVXSplitView *MVXSplitViewController::splitView() const
{
    return _splitView;
}

// Only stores the pointer; limits, collapsible ends and registration are applied by setUp(), so
// the split view has to be given before setUpFromControls().
void MVXSplitViewController::setSplitView(MVXSplitView *splitView)
{
    _splitView = splitView;
}

void MVXSplitViewController::setFirstSplitSubviewMenuItem(QAction *item)
{
    _firstSplitSubviewMenuItem = item;
}

void MVXSplitViewController::setLastSplitSubviewMenuItem(QAction *item)
{
    _lastSplitSubviewMenuItem = item;
}

void MVXSplitViewController::setThreeStateSplitViewMenuItem(QAction *item)
{
    _threeStateSplitViewMenuItem = item;
}

void MVXSplitViewController::setFirstSplitSubviewDividerArea(QWidget *area)
{
    _firstSplitSubviewDividerArea = area;
}

void MVXSplitViewController::setLastSplitSubviewDividerArea(QWidget *area)
{
    _lastSplitSubviewDividerArea = area;
}

void MVXSplitViewController::setToolbarControl(MVXSegmentedControl *control)
{
    _toolbarControl = control;
}

void MVXSplitViewController::setThreeStateSplitViewMenuItems(QAction *item1, QAction *item2, QAction *item3)
{
    _threeStateSplitViewMenuItems = {item1, item2, item3};
}

// Kept apart from the effective values: setUpFromControls() reads the request only if the menu
// items have not already decided the configuration, so the getter does not show it before then.
void MVXSplitViewController::setHasCollapsableFirstSplitSubview(bool value)
{
    if (!_isSetUp)
        _requested.collapsableFirst = value;
}

void MVXSplitViewController::setHasCollapsableLastSplitSubview(bool value)
{
    if (!_isSetUp)
        _requested.collapsableLast = value;
}

void MVXSplitViewController::setIsThreeStateSplitViewWithCollapsingFirstSubview(bool value)
{
    if (!_isSetUp)
        _requested.threeStateFirst = value;
}

void MVXSplitViewController::setIsThreeStateSplitViewWithCollapsingLastSubview(bool value)
{
    if (!_isSetUp)
        _requested.threeStateLast = value;
}

// True for the single item with a submenu or for the complete set of three; one or two of the
// three do not count.
bool MVXSplitViewController::hasThreeStateMenuItems() const
{
    if (_threeStateSplitViewMenuItem)
        return true;
    for (const QPointer<QAction> &item : _threeStateSplitViewMenuItems)
        if (!item)
            return false;
    return true;
}

QString MVXSplitViewController::describe() const
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(metaObject()->className()), objectName());
}

QString MVXSplitViewController::autosaveName() const
{
    return _splitView ? _splitView->autosave().name() : QString();
}

void MVXSplitViewController::logRefusal(const char *text) const
{
    qCWarning(lcFolvio, "%s (%s): %s", qUtf8Printable(describe()), qUtf8Printable(autosaveName()), text);
}

// Tries the sources in a fixed order: toggle items, then three-state items with a divider area,
// then the requested values. The first that applies decides alone, so a toggle item makes the
// split view regular even when three-state items are given too. Once set up, further calls change
// nothing and return true.
bool MVXSplitViewController::setUpFromControls()
{
    if (_isSetUp)
        return true;
    // Starts from an empty configuration, so values left by an earlier refused attempt do not mix
    // with the new ones.
    _effective = {};
    _effective.collapsableFirst = bool(_firstSplitSubviewMenuItem);
    _effective.collapsableLast = bool(_lastSplitSubviewMenuItem);
    if (_effective.collapsableFirst || _effective.collapsableLast)
        return setUp();
    if (hasThreeStateMenuItems() && _splitView) {
        const bool firstArea = bool(_firstSplitSubviewDividerArea);
        const bool lastArea = bool(_lastSplitSubviewDividerArea);
        // The one connected divider area names the auto-collapsing end: only a last area gives
        // three-state with collapsing last subview, only a first area the other kind. With both or
        // neither the choice is open.
        if (_splitView->count() == 2 && firstArea != lastArea) {
            _effective.threeStateLast = lastArea;
            _effective.threeStateFirst = !lastArea;
            return setUp();
        }
        // These refusals do not end the set-up: after the log, control goes on to the requested
        // values, which may still give a valid configuration.
        if (_splitView->count() == 2)
            logRefusal("In a menu-configured three state split view, exactly one of the firstSplitSubviewDividerArea "
                       "and lastSplitSubviewDividerArea outlets must be connected");
        else
            logRefusal("threeStateSplitViewMenuItem[1|2|3] cannot control a split view with more than 2 subviews");
    }
    _effective.collapsableFirst = _requested.collapsableFirst;
    _effective.collapsableLast = _requested.collapsableLast;
    // A requested collapsible end outranks a requested three-state. From this method the two
    // therefore never reach setUp() together; its check for that mix serves initWithSplitView(),
    // which takes all four flags as given.
    if (!_effective.collapsableFirst && !_effective.collapsableLast) {
        _effective.threeStateFirst = _requested.threeStateFirst;
        _effective.threeStateLast = _requested.threeStateLast;
    }
    return setUp();
}

// Every check comes before the first change to the split view or the controls, so a refusal leaves
// both as they were. A new check belongs above the setController() call.
bool MVXSplitViewController::setUp()
{
    if (!_splitView) {
        qCWarning(lcFolvio, "%s: No split view specified", qUtf8Printable(describe()));
        return false;
    }
    const int subviews = int(_splitView->count());
    const int collapsable = int(_effective.collapsableFirst) + int(_effective.collapsableLast);
    if (isThreeStateSplitView() && collapsable > 0) {
        logRefusal("Collapsable first and last subviews must not be specified in a three state split view");
        return false;
    }
    if (_effective.threeStateFirst && _effective.threeStateLast) {
        logRefusal("Only one three state split subview can be auto-collapsing");
        return false;
    }
    if (isThreeStateSplitView() && subviews != 2) {
        logRefusal("A three state split view must have exactly 2 subviews");
        return false;
    }
    // Counts the subviews that always stay open. Three subviews with both ends collapsible leave 3
    // - 2 = 1 and pass; two subviews leave 0 and are refused, since that arrangement has to be
    // asked for as three-state.
    if (!isThreeStateSplitView() && subviews - collapsable <= 0) {
        logRefusal("A regular split view must have at least one non collapsable subview");
        return false;
    }

    _menuFormatStringForShow = tr("Show %1");
    _menuFormatStringForHide = tr("Hide %1");
    // The format without its placeholder, "Show " from "Show %1", is what validation strips from
    // an item's title to find the bare name. Deriving it from the translated format keeps the two
    // in step in each language.
    _menuStringForShow = QString(_menuFormatStringForShow).remove(QStringLiteral("%1"));
    _menuStringForHide = QString(_menuFormatStringForHide).remove(QStringLiteral("%1"));

    _splitView->setController(this);
    limitLengthsFromDividerAreas();
    connectToolbarControl();
    connectMenuItems();

    _isSetUp = true;
    // A split view that has already announced readiness will not do so for this controller, so the
    // controls take their first state here; otherwise splitViewDidLoad() does it.
    if (_splitView->splitViewDidLoad())
        initializeControls();
    return true;
}

// Reads the areas' geometry once, during set-up, so they need their final frames by then; later
// moves do not change the limits. Both areas are measured against one parent, that of the first
// area if there is one. Without an area or a parent the split view keeps its own limits.
void MVXSplitViewController::limitLengthsFromDividerAreas()
{
    QWidget *anyArea = _firstSplitSubviewDividerArea ? _firstSplitSubviewDividerArea.data()
                                                     : _lastSplitSubviewDividerArea.data();
    if (!anyArea || !anyArea->parentWidget())
        return;
    // Frames in the areas' parent, whose y grows downwards.
    const QRectF superview(QPointF(), anyArea->parentWidget()->size());
    const bool sideBySide = _splitView->orientation() == Qt::Horizontal;
    const double divider = _splitView->dividerThickness();
    if (_firstSplitSubviewDividerArea) {
        // The first subview's length runs from the near edge. For side-by-side subviews and a
        // divider of 1, an area at x 100 with width 200 gives a minimum of 100 and a maximum of
        // 100 + 200 - 1 = 299.
        const QRectF area = _firstSplitSubviewDividerArea->geometry();
        _splitView->setFirstSubviewMinLength(sideBySide ? area.x() : area.y());
        _splitView->setFirstSubviewMaxLength((sideBySide ? area.x() + area.width() : area.y() + area.height()) -
                                             divider);
    }
    if (_lastSplitSubviewDividerArea) {
        // The last subview's length is measured back from the parent's far edge. In a parent 800
        // wide with a divider of 1, an area at x 500 with width 200 gives a minimum of 800 - 500 -
        // 200 + 1 = 101 and a maximum of 800 - 500 = 300.
        const QRectF area = _lastSplitSubviewDividerArea->geometry();
        _splitView->setLastSubviewMinLength(
            (sideBySide ? superview.width() - area.x() - area.width() : superview.height() - area.y() - area.height()) +
            divider);
        _splitView->setLastSubviewMaxLength(sideBySide ? superview.width() - area.x()
                                                       : superview.height() - area.y());
    }
}

void MVXSplitViewController::connectToolbarControl()
{
    if (!_toolbarControl)
        return;
    // A three-state has one current choice, so one segment is selected at a time; toggles for the
    // first and last subview are independent of each other.
    _toolbarControl->setTrackingMode(isThreeStateSplitView() ? MVXSegmentedControl::TrackingMode::SelectOne
                                                             : MVXSegmentedControl::TrackingMode::SelectAny);
    connect(_toolbarControl, &MVXSegmentedControl::segmentClicked, this, [this] {
        if (isThreeStateSplitView())
            toolbarControlSetThreeStateSplitViewWithAnimation();
        else
            toolbarControlToggleSplitSubviewWithAnimation();
    });
    // The maps hold tags 1 to 3 and segments 0 to 3 only.
    for (int segment = 0; segment < std::min(_toolbarControl->segmentCount(), 4); ++segment) {
        // If two segments carry the same tag, the later one is kept for reports. A tag without a
        // segment keeps entry 0, which is why the report methods compare the segment's tag before
        // they select it.
        const int tag = _toolbarControl->tagForSegment(segment);
        if (tag >= 1 && tag <= 3) {
            _toolbarControlSegmentForTag[std::size_t(tag)] = segment;
            _toolbarControlTagForSegment[std::size_t(segment)] = tag;
        }
    }
}

// Relies on the checked configuration. Connections use the controller as context, so they end with
// it, and the captured item is also the sender, so it exists whenever its slot runs.
void MVXSplitViewController::connectMenuItems()
{
    const auto connectToggle = [this](QAction *item, int which) {
        // An end can be collapsible by request alone, without a menu item; the split view is still
        // configured then.
        if (!item)
            return;
        item->setData(which);
        connect(item, &QAction::triggered, this, [this, item] { menuItemToggleSplitSubviewWithAnimation(item); });
    };
    if (_effective.collapsableFirst) {
        _splitView->setHasCollapsableFirstSubview(true);
        connectToggle(_firstSplitSubviewMenuItem, 1);
    }
    if (_effective.collapsableLast) {
        _splitView->setHasCollapsableLastSubview(true);
        connectToggle(_lastSplitSubviewMenuItem, 2);
    }
    if (!isThreeStateSplitView())
        return;
    // The setter called last names the auto-collapsing subview.
    _splitView->setHasCollapsableFirstSubview(true);
    _splitView->setHasCollapsableLastSubview(true);
    // With two subviews the calls above leave the last one auto-collapsing; repeating the first
    // setter moves that role to the first subview.
    if (_effective.threeStateFirst)
        _splitView->setHasCollapsableFirstSubview(true);
    const auto connectChoice = [this](QAction *item) {
        connect(item, &QAction::triggered, this, [this, item] { menuItemSetThreeStateSplitViewWithAnimation(item); });
    };
    if (_threeStateSplitViewMenuItem) {
        // Submenu items keep the tags they came with and must already carry 1 to 3, whereas the
        // three separate items are numbered below. Actions added to the menu after set-up are not
        // connected.
        if (const QMenu *menu = _threeStateSplitViewMenuItem->menu())
            for (QAction *item : menu->actions())
                connectChoice(item);
    } else if (hasThreeStateMenuItems()) {
        for (int tag = 1; tag <= 3; ++tag) {
            QAction *item = _threeStateSplitViewMenuItems[std::size_t(tag - 1)];
            item->setData(tag);
            connectChoice(item);
        }
    }
}

// Feeds the split view's present state through the same methods that handle its reports, so
// controls and delegate are brought up to date by one path.
void MVXSplitViewController::initializeControls()
{
    if (!_splitView)
        return;
    if (_firstSplitSubviewMenuItem)
        splitViewSplitSubviewDidChangeState(_splitView, 1, _splitView->firstSubviewIsCollapsed());
    if (_lastSplitSubviewMenuItem)
        splitViewSplitSubviewDidChangeState(_splitView, 2, _splitView->lastSubviewIsCollapsed());
    if (hasThreeStateMenuItems())
        splitViewDidChangeThreeState(_splitView, _splitView->threeState());
}

void MVXSplitViewController::menuItemToggleSplitSubviewWithAnimation(QAction *item)
{
    if (!_splitView)
        return;
    // Any tag other than 2 reads the first subview's state, but the tag itself is passed on
    // unchanged, so the split view decides about values outside 1 and 2.
    const int which = tagOf(item);
    const bool collapsed = which == 2 ? _splitView->lastSubviewIsCollapsed() : _splitView->firstSubviewIsCollapsed();
    _splitView->setSubviewIsCollapsedWithAnimation(which, !collapsed, true);
}

void MVXSplitViewController::menuItemSetThreeStateSplitViewWithAnimation(QAction *item)
{
    if (_splitView)
        _splitView->setThreeStateWithAnimation(tagOf(item), true);
}

void MVXSplitViewController::toolbarControlToggleSplitSubviewWithAnimation()
{
    if (!_splitView || !_toolbarControl)
        return;
    const int segment = _toolbarControl->selectedSegment();
    // A segment without tag names subview 0, which the split view refuses.
    const int which = _toolbarControl->tagForSegment(segment);
    // The selection already shows the wanted state, unlike a menu item, which has to ask the split
    // view and invert: a selected segment asks for an open subview, an unselected one for a
    // collapsed one.
    _splitView->setSubviewIsCollapsedWithAnimation(which, !_toolbarControl->isSelectedForSegment(segment), true);
}

void MVXSplitViewController::toolbarControlSetThreeStateSplitViewWithAnimation()
{
    if (_splitView && _toolbarControl)
        _splitView->setThreeStateWithAnimation(_toolbarControl->tagForSegment(_toolbarControl->selectedSegment()),
                                               true);
}

bool MVXSplitViewController::validateMenuItem(QAction *item)
{
    if (isThreeStateSplitView())
        validateThreeStateSplitViewMenuItem(item);
    else
        validateRegularSplitViewMenuItem(item);
    return true;
}

// Rebuilds the title from a stored name and the direction last reported. An item titled "Show
// Notes" yields the name "Notes", and reads "Hide Notes" once its subview is reported open.
void MVXSplitViewController::validateRegularSplitViewMenuItem(QAction *item)
{
    if (!item)
        return;
    const bool last = tagOf(item) == 2;
    QString &name = last ? _lastSplitSubviewMenuItemTitle : _firstSplitSubviewMenuItemTitle;
    // The name is taken only at the first validation and then reused, so a title changed elsewhere
    // afterwards is overwritten. Both prefixes are removed because the initial title may carry
    // either.
    if (name.isNull()) {
        name = item->text();
        if (!_menuStringForShow.isEmpty())
            name.remove(_menuStringForShow);
        if (!_menuStringForHide.isEmpty())
            name.remove(_menuStringForHide);
    }
    const bool readHide = last ? _lastSplitSubviewMenuItemShouldReadHide : _firstSplitSubviewMenuItemShouldReadHide;
    item->setText((readHide ? _menuFormatStringForHide : _menuFormatStringForShow).arg(name));
}

void MVXSplitViewController::validateThreeStateSplitViewMenuItem(QAction *item)
{
    if (!item)
        return;
    // Qt flips a checkable action by itself when it is triggered; setting the mark from the
    // reported state here corrects it if the split view did not follow the click.
    item->setCheckable(true);
    item->setChecked(tagOf(item) == _currentThreeState);
}

// Reports of -1 and 3 stop here and do not reach the delegate. For 1 and 2 the flag is the inverse
// of the collapsed state: an open subview offers "Hide".
void MVXSplitViewController::splitViewSplitSubviewDidChangeState(MVXSplitView *splitView, int which, bool collapsed)
{
    if (which == -1) {
        qCWarning(lcFolvio, "%s (%s): received undefined threeState from %s (%s)", qUtf8Printable(describe()),
                  qUtf8Printable(autosaveName()), splitView ? splitView->metaObject()->className() : "",
                  qUtf8Printable(splitView ? splitView->autosave().name() : QString()));
        return;
    }
    if (which == 3)
        return;
    if (which == 1)
        _firstSplitSubviewMenuItemShouldReadHide = !collapsed;
    else if (which == 2)
        _lastSplitSubviewMenuItemShouldReadHide = !collapsed;
    if (_toolbarControl && which >= 1 && which <= 3) {
        const int segment = _toolbarControlSegmentForTag[std::size_t(which)];
        // Without this comparison, a report for a tag that no segment carries would change segment
        // 0, the default entry of the map.
        if (_toolbarControl->tagForSegment(segment) == which)
            _toolbarControl->setSelectedForSegment(!collapsed, segment);
    }
    if (_delegate)
        _delegate->splitViewSplitSubviewDidChangeState(splitView, which, collapsed);
}

void MVXSplitViewController::splitViewDidChangeThreeState(MVXSplitView *splitView, int state)
{
    // An undefined or unknown state is logged and dropped, so the last valid state stays current
    // and the delegate is not told.
    if (state == -1 || state == 0) {
        qCWarning(lcFolvio, "%s (%s): received %s threeState from %s (%s)", qUtf8Printable(describe()),
                  qUtf8Printable(autosaveName()), state == -1 ? "undefined" : "uninitialized",
                  splitView ? splitView->metaObject()->className() : "",
                  qUtf8Printable(splitView ? splitView->autosave().name() : QString()));
        return;
    }
    _currentThreeState = state;
    if (_toolbarControl && state >= 1 && state <= 3) {
        const int segment = _toolbarControlSegmentForTag[std::size_t(state)];
        if (_toolbarControl->tagForSegment(segment) == state)
            _toolbarControl->setSelectedSegment(segment);
    }
    if (_delegate)
        _delegate->splitViewDidChangeThreeState(splitView, state);
}

void MVXSplitViewController::splitViewDidLoad(MVXSplitView *splitView)
{
    // Comes before the delegate's own notice, so the delegate finds the controls already matching
    // the split view and may receive state reports before the load report.
    initializeControls();
    if (_delegate)
        _delegate->splitViewDidLoad(splitView);
}

// Drops the pointer as soon as destruction is announced, so later clicks and this controller's
// destructor make no call on the dying split view. The comparison ignores a split view this
// controller no longer holds.
void MVXSplitViewController::splitViewWillBeDestroyed(MVXSplitView *splitView)
{
    if (_splitView == splitView)
        _splitView = nullptr;
}
