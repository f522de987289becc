#pragma once

#include "panels/split/MVXSplitViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class MVXSegmentedControl;
class MVXSplitView;
class QAction;
class QWidget;

// Binds one MVXSplitView to the controls that show and hide its subviews:
// menu items that toggle the first or last subview, titled "Show <name>" or
// "Hide <name>" as the subview is collapsed or shown (the name is taken from
// the item's title); three items (or one item's submenu, their tags 1 to 3
// in QAction::data()) that choose the three-state of a three-state split
// view, the current one checked; and a segmented control whose segment tags
// (1 to 3) name a subview to toggle or a three-state to choose.
//
// Configured from what it is given (the controls, the requested values
// below) and set up once: it then configures the split view (collapsible
// ends or three-state mode, length limits from the divider-area views: the
// range within which a divider may be dragged, in their parent's
// coordinates), becomes its controller, keeps the controls in step with its
// reports and passes every report on to its delegate. A configuration it
// refuses is logged ("<controller> (<autosave name>): " and why) and leaves
// the split view and the controls untouched.
//
// The split view, the controls and the delegate are not owned and must
// outlive it or be reset. GUI thread only.
class MVXSplitViewController final : public QObject, public MVXSplitViewDelegate
{
    Q_OBJECT

public:
    explicit MVXSplitViewController(QObject *parent = nullptr);
    ~MVXSplitViewController() override;

    // Controllers set up without controls; nullptr (and a log) when set-up
    // refuses the configuration. Owned by `parent`.
    static MVXSplitViewController *initWithSplitView(MVXSplitView *splitView, bool hasCollapsableFirstSubview,
                                                     bool hasCollapsableLastSubview,
                                                     bool isThreeStateSplitViewWithCollapsingFirstSubview,
                                                     bool isThreeStateSplitViewWithCollapsingLastSubview,
                                                     QObject *parent = nullptr);
    static MVXSplitViewController *initWithRegularSplitView(MVXSplitView *splitView, bool hasCollapsableFirstSubview,
                                                            bool hasCollapsableLastSubview, QObject *parent = nullptr);
    static MVXSplitViewController *initWithThreeStateSplitViewWithCollapsingFirstSubview(MVXSplitView *splitView,
                                                                                        QObject *parent = nullptr);
    static MVXSplitViewController *initWithThreeStateSplitViewWithCollapsingLastSubview(MVXSplitView *splitView,
                                                                                       QObject *parent = nullptr);

    // Configuration from the controls given, then set-up; whether set-up succeeded.
    bool setUpFromControls();

    MVXSplitView *splitView() const;
    void setSplitView(MVXSplitView *splitView);
    MVXSplitViewDelegate *delegate() const { return _delegate; }
    void setDelegate(MVXSplitViewDelegate *delegate) { _delegate = delegate; }

    // The controls, given before setUpFromControls().
    void setFirstSplitSubviewMenuItem(QAction *item);
    void setLastSplitSubviewMenuItem(QAction *item);
    void setThreeStateSplitViewMenuItem(QAction *item);
    void setThreeStateSplitViewMenuItems(QAction *item1, QAction *item2, QAction *item3);
    void setFirstSplitSubviewDividerArea(QWidget *area);
    void setLastSplitSubviewDividerArea(QWidget *area);
    void setToolbarControl(MVXSegmentedControl *control);

    // Requested before set-up (ignored afterwards); effective once set up.
    bool hasCollapsableFirstSplitSubview() const { return _effective.collapsableFirst; }
    void setHasCollapsableFirstSplitSubview(bool value);
    bool hasCollapsableLastSplitSubview() const { return _effective.collapsableLast; }
    void setHasCollapsableLastSplitSubview(bool value);
    bool isThreeStateSplitViewWithCollapsingFirstSubview() const { return _effective.threeStateFirst; }
    void setIsThreeStateSplitViewWithCollapsingFirstSubview(bool value);
    bool isThreeStateSplitViewWithCollapsingLastSubview() const { return _effective.threeStateLast; }
    void setIsThreeStateSplitViewWithCollapsingLastSubview(bool value);
    bool isThreeStateSplitView() const { return _effective.threeStateFirst || _effective.threeStateLast; }
    bool isSetUp() const { return _isSetUp; }
    int currentThreeState() const { return _currentThreeState; }

    // Actions of the controls: toggle the subview named by the item's tag;
    // choose the three-state of the item's tag; toggle the subview of the
    // toolbar's selected segment (open when it is now selected); choose the
    // three-state of the selected segment. All animated.
    void menuItemToggleSplitSubviewWithAnimation(QAction *item);
    void menuItemSetThreeStateSplitViewWithAnimation(QAction *item);
    void toolbarControlToggleSplitSubviewWithAnimation();
    void toolbarControlSetThreeStateSplitViewWithAnimation();

    // Brings the item's title (a toggle item) or check mark (a three-state
    // item) up to date; the item is always enabled.
    bool validateMenuItem(QAction *item);

    // --- MVXSplitViewDelegate: the split view's reports.
    void splitViewSplitSubviewDidChangeState(MVXSplitView *splitView, int which, bool collapsed) override;
    void splitViewDidChangeThreeState(MVXSplitView *splitView, int state) override;
    void splitViewDidLoad(MVXSplitView *splitView) override;
    void splitViewWillBeDestroyed(MVXSplitView *splitView) override;

private:
    struct Configuration
    {
        bool collapsableFirst = false;
        bool collapsableLast = false;
        bool threeStateFirst = false;
        bool threeStateLast = false;
    };

    bool setUp();
    void limitLengthsFromDividerAreas();
    void connectToolbarControl();
    void connectMenuItems();
    void initializeControls();
    void validateRegularSplitViewMenuItem(QAction *item);
    void validateThreeStateSplitViewMenuItem(QAction *item);
    bool hasThreeStateMenuItems() const;
    QString describe() const;
    QString autosaveName() const;
    void logRefusal(const char *text) const;

    QPointer<MVXSplitView> _splitView;
    MVXSplitViewDelegate *_delegate = nullptr;
    QPointer<QAction> _firstSplitSubviewMenuItem;
    QPointer<QAction> _lastSplitSubviewMenuItem;
    QPointer<QAction> _threeStateSplitViewMenuItem;
    std::array<QPointer<QAction>, 3> _threeStateSplitViewMenuItems;
    QPointer<QWidget> _firstSplitSubviewDividerArea;
    QPointer<QWidget> _lastSplitSubviewDividerArea;
    QPointer<MVXSegmentedControl> _toolbarControl;

    Configuration _requested;
    Configuration _effective;
    bool _isSetUp = false;
    // Segment of each tag 1 to 3 and tag of each segment 0 to 3; tags and
    // segments beyond these are not mapped.
    std::array<int, 4> _toolbarControlSegmentForTag{};
    std::array<int, 4> _toolbarControlTagForSegment{};
    bool _firstSplitSubviewMenuItemShouldReadHide = false;
    bool _lastSplitSubviewMenuItemShouldReadHide = false;
    int _currentThreeState = 0;
    QString _menuFormatStringForShow;
    QString _menuFormatStringForHide;
    QString _menuStringForShow;
    QString _menuStringForHide;
    QString _firstSplitSubviewMenuItemTitle;
    QString _lastSplitSubviewMenuItemTitle;
};
