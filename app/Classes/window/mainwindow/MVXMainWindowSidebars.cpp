#include "window/mainwindow/MVXMainWindowSidebars.h"

#include "editing/MVXWindowActions.h"
#include "panels/info/MVXImageInfoViewController.h"
#include "panels/split/MVXSplitView.h"
#include "panels/split/MVXSplitViewController.h"

#include <QAction>
#include <QScrollArea>

MVXMainWindowSidebars::MVXMainWindowSidebars(QWidget *canvas, QWidget *mediaBrowser, QWidget *rightSidebar,
                                             QObject *document, MVXCanvasSelection &selection,
                                             MVXWindowActions &actions, QObject *parent)
    : QObject(parent),
      _splitView(new MVXSplitView(Qt::Horizontal)),
      _leftSplitView(new MVXSplitView(Qt::Vertical)),
      _imageInfo(new MVXImageInfoViewController)
{
    _imageInfo->setDocument(document);
    _imageInfo->setSelection(&selection);
    _leftSplitView->setObjectName(QStringLiteral("leftSplitView"));
    _leftSplitView->addWidget(mediaBrowser);
    // The pane scrolls where its fields need more than its height.
    auto *pane = new QScrollArea;
    pane->setFrameShape(QFrame::NoFrame);
    pane->setWidgetResizable(true);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setWidget(_imageInfo);
    _leftSplitView->addWidget(pane);
    _leftSplitView->awakeFromNib();
    _leftSplitView->setLastSubviewMinLength(kImageInfoHeight);
    _leftSplitView->setLastSubviewMaxLength(kImageInfoHeight);
    _leftController = MVXSplitViewController::initWithRegularSplitView(_leftSplitView, false, true, this);

    _splitView->setObjectName(QStringLiteral("mainSplitView"));
    _splitView->addWidget(_leftSplitView);
    _splitView->addWidget(canvas);
    _splitView->addWidget(rightSidebar);
    _splitView->awakeFromNib();
    _splitView->setFirstSubviewMinLength(kLeftSidebarWidth);
    _splitView->setFirstSubviewMaxLength(kLeftSidebarMaxWidth);
    _splitView->setLastSubviewMinLength(kRightSidebarWidth);
    _splitView->setLastSubviewMaxLength(kRightSidebarWidth);
    for (MVXSplitView *splitView : {_splitView, _leftSplitView}) {
        splitView->setHandleWidth(1);
        splitView->setDividerColor(splitView->palette().color(QPalette::Mid));
    }

    // The controller titles and runs the two items.
    auto *left = actions.adopt(MVXCommand::ToggleLeftSidebar, new QAction(tr("Show Left Sidebar")));
    auto *right = actions.adopt(MVXCommand::ToggleRightSidebar, new QAction(tr("Show Right Sidebar")));
    _controller = new MVXSplitViewController(this);
    _controller->setSplitView(_splitView);
    _controller->setFirstSplitSubviewMenuItem(left);
    _controller->setLastSplitSubviewMenuItem(right);
    _controller->awakeFromNib();
    for (const MVXCommand command : {MVXCommand::ToggleLeftSidebar, MVXCommand::ToggleRightSidebar})
        actions.setRefresh(command, [controller = _controller](QAction &item) { controller->validateMenuItem(&item); });

    _leftSplitView->setSizes({1000, kImageInfoHeight});
    _splitView->setSizes({kLeftSidebarWidth, 1000, kRightSidebarWidth});
}

MVXMainWindowSidebars::~MVXMainWindowSidebars() = default;
