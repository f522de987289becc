#pragma once

#include <QObject>

class MVXCanvasSelection;
class MVXImageInfoViewController;
class MVXSplitView;
class MVXSplitViewController;
class MVXWindowActions;
class QWidget;

// The columns of a document window: a split view of the left sidebar, the
// canvas and the right sidebar, whose sidebars fold away and come back at
// their width (View ▸ Show/Hide Left Sidebar and Right Sidebar, one action
// each in the window's registry), and in the left sidebar a split view of
// the media browser above the image information pane, which folds away too.
// The left sidebar is 280 to 500 pixels wide, the right one 280, the pane
// 253 high. Owned by the window; its widgets belong to the split views.
class MVXMainWindowSidebars final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLeftSidebarWidth = 280;
    static constexpr int kLeftSidebarMaxWidth = 500;
    static constexpr int kRightSidebarWidth = 280;
    static constexpr int kImageInfoHeight = 253;

    // Takes `canvas`, `mediaBrowser` and `rightSidebar` into the columns;
    // the pane follows `selection` and listens to `document`, which outlive
    // it. Adds the two sidebar commands to `actions`.
    MVXMainWindowSidebars(QWidget *canvas, QWidget *mediaBrowser, QWidget *rightSidebar, QObject *document,
                          MVXCanvasSelection &selection, MVXWindowActions &actions, QObject *parent = nullptr);
    ~MVXMainWindowSidebars() override;

    // The window's central widget; it is the caller's to take.
    MVXSplitView *splitView() const { return _splitView; }
    MVXSplitView *leftSplitView() const { return _leftSplitView; }
    MVXImageInfoViewController *imageInfo() const { return _imageInfo; }

private:
    MVXSplitView *_splitView;
    MVXSplitView *_leftSplitView;
    MVXImageInfoViewController *_imageInfo;
    MVXSplitViewController *_controller = nullptr;
    MVXSplitViewController *_leftController = nullptr;
};
