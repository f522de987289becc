#pragma once

#include "panels/split/MVXSplitViewDelegate.h"
#include "window/commands/MVXViewCommands.h"

#include <QObject>
#include <QPointer>
#include <QString>

class MVXImageInfoViewController;
class MVXMainDocumentViewController;
class MVXScheduler;
class MVXSplitView;
class MVXSplitViewController;
class MVXWindowActions;
class QToolButton;
class QWidget;

namespace platform {
class UserDefaults;
}

// Whether the user folded away the left and the right sidebar, kept for the
// next document window (MVXPreferencesMainSplitViewHideMeta: the image
// information pane, folded until the user opens it).
inline const QString MVXPreferencesMainSplitViewHideLeft = QStringLiteral("MVXPreferencesMainSplitViewHideLeft");
inline const QString MVXPreferencesMainSplitViewHideRight = QStringLiteral("MVXPreferencesMainSplitViewHideRight");

// The columns of a document window: a split view of the left sidebar, the
// canvas and the right sidebar, whose sidebars fold away and come back at
// their width, and in the left sidebar a split view of the media browser
// above the image information pane, which folds away too (View ▸ Show/Hide
// image informations, whose view is the button of the bar under the
// sidebar: MVXViewCommands). The left sidebar is 280 to 500 pixels wide, the
// right one 280, the pane 253 high.
//
// The sidebars start as the user left them: once the columns report that
// they are laid out (or, failing that, a second after start()) the saved
// states are applied, and half a second later the canvas's buttons that
// bring a folded sidebar back are shown exactly while it is folded. Folding
// through the canvas's buttons and the in/out toggles is saved; the View
// menu's and the toolbar's toggles are not. View ▸ Show/Hide Left Sidebar and
// Right Sidebar are one action each in the window's registry.
// Owned by the window; its widgets belong to the split views. GUI thread only.
class MVXMainWindowSidebars final : public QObject, public MVXSplitViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kLeftSidebarWidth = 280;
    static constexpr int kLeftSidebarMaxWidth = 500;
    static constexpr int kRightSidebarWidth = 280;
    static constexpr int kImageInfoHeight = 253;

    enum class Side { Left, Right };

    // Takes the canvas's view, `mediaBrowser` and `rightSidebar` into the
    // columns; the pane follows the canvas's selection and document, and the
    // canvas's buttons show the sidebars. The canvas outlives it. Adds the
    // two sidebar commands to `actions`.
    MVXMainWindowSidebars(MVXMainDocumentViewController &canvas, QWidget *mediaBrowser, QWidget *rightSidebar,
                          MVXWindowActions &actions, QObject *parent = nullptr);
    ~MVXMainWindowSidebars() override;

    // The window's central widget; it is the caller's to take.
    MVXSplitView *splitView() const { return _splitView; }
    // The left column: the left split view above the bottom bar.
    QWidget *leftSidebarView() const { return _leftSideBar; }
    QWidget *rightSidebarView() const { return _rightSideBarContainerView; }
    MVXSplitView *leftSplitView() const { return _leftSplitView; }
    MVXImageInfoViewController *imageInfo() const { return _imageInfo; }
    // The bottom bar's button for the image information pane; its arrow
    // points where a click moves the pane, its command comes from
    // MVXViewCommands.
    QToolButton *toggleImagePropertiesButton() const { return _toggleImagePropertiesButton; }

    bool isLeftSidebarHidden() const;
    bool isRightSidebarHidden() const;
    bool isImageInfoHidden() const;
    // Animated, and saved.
    void showLeftSidebar();
    void hideLeftSidebar();
    void showRightSidebar();
    void hideRightSidebar();
    void toggleInOutLeftSidebar();
    void toggleInOutRightSidebar();
    // Folds or unfolds a sidebar, animated, without saving.
    void toggleSidebarView(Side side);

    // The saved sidebar states have been applied.
    bool splitViewInitWasCalled() const { return _splitViewInitWasCalled; }
    // The window is built: the saved states follow within a second.
    void start();
    // The window closes: no deferred step runs any more.
    void stop();

    // --- MVXSplitViewDelegate, for both split views.
    void splitViewDidLoad(MVXSplitView *splitView) override;
    void splitViewSplitSubviewDidChangeState(MVXSplitView *splitView, int which, bool collapsed) override;

signals:
    // The columns' lengths or folded states changed.
    void sidebarsResized();

private:
    void setSidebarHidden(int which, bool hidden, const QString &key);
    // Folds the sidebars the user left folded.
    void applySavedSidebarStates();
    void checkSplitview();
    void checkMetaViewState();
    void delayedSplitViewStateRefresh();
    // The image information pane's button points where a click moves it.
    void updateImageInfoToggle();
    QString stepKey(const char *step) const;
    void later(const char *step, double seconds, void (MVXMainWindowSidebars::*task)());

    MVXMainDocumentViewController &_canvas;
    platform::UserDefaults &_defaults;
    MVXScheduler &_scheduler;
    MVXSplitView *_splitView;
    MVXSplitView *_leftSplitView;
    QWidget *_leftSideBar;
    QWidget *_rightSideBarContainerView;
    MVXImageInfoViewController *_imageInfo;
    QToolButton *_toggleImagePropertiesButton;
    MVXSplitViewController *_controller = nullptr;
    MVXSplitViewController *_leftController = nullptr;
    bool _splitViewInitWasCalled = false;
    bool _stopped = false;
};
