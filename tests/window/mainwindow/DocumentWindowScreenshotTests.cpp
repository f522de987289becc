#include "DocumentWindowTest.h"

#include "panels/layouts/MVXLayoutBrowserViewController.h"
#include "panels/split/MVXSplitView.h"
#include "widgets/accordion/MVXAccordionSheetController.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/controls/MVXViewAnimator.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/toolbar/MVXDocumentWindowToolbar.h"

#include <QToolBar>

namespace {

using DocumentWindowScreenshotTest = DocumentWindowTest;

// The colour at `point` of `widget` in `shot`, a grab of `window`.
QRgb colorAt(const QImage &shot, const QWidget *window, const QWidget *widget, QPoint point)
{
    const QPoint at = widget->mapTo(window, point) * shot.devicePixelRatio();
    return shot.pixel(at);
}

} // namespace

// The window as the user sees it with a grid of twelve pictures, both
// sidebars and the Layouts sheet open: the toolbar above the columns, the
// dividers at the sidebars' edges, the open sheet's title bar marked.
TEST_F(DocumentWindowScreenshotTest, ThreeColumnsUnderTheToolbar)
{
    QStringList paths;
    for (int index = 0; index < 12; ++index)
        paths << savedPicture(QStringLiteral("picture-%1.png").arg(index), QColor(200, 40, 40));
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);
    settle();
    dropFiles(window, paths);
    ASSERT_EQ(window->canvas()->document()->currentSection()->images().size(), 12);
    MVXAccordionViewController *accordion = window->accordion();
    accordion->setSheetOpenForViewController(true, window->layoutBrowser());
    for (int round = 0; round < 10; ++round) {
        accordion->animator().finishAll();
        window->sidebars()->splitView()->animations().finishAll();
        window->sidebars()->leftSplitView()->animations().finishAll();
        settle();
    }
    ASSERT_TRUE(window->layoutBrowser()->isVisible());
    const QImage shot = window->grab().toImage();
    if (const QByteArray folder = qgetenv("FOLVIO_SCREENSHOTS"); !folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + "/document-window.png");

    // The toolbar spans the window above the columns.
    const QToolBar *toolbar = window->toolbar()->toolBar();
    const MVXSplitView *columns = window->sidebars()->splitView();
    EXPECT_LE(toolbar->mapTo(window, QPoint(0, toolbar->height())).y(), columns->mapTo(window, QPoint()).y());
    EXPECT_GT(toolbar->width(), window->width() * 9 / 10);
    const QWidget *sidebarsControl = window->toolbar()->item(kSidebarsToolbarItemIdentifier);
    ASSERT_NE(sidebarsControl, nullptr);
    EXPECT_TRUE(sidebarsControl->isVisible());
    EXPECT_GT(sidebarsControl->mapTo(window, QPoint()).x(), window->width() * 3 / 4) << "at the toolbar's right end";

    // The dividers at the sidebars' edges, the canvas between them.
    const int middle = columns->height() / 2;
    const QRgb divider = columns->dividerColor().rgb();
    EXPECT_EQ(colorAt(shot, window, columns, QPoint(MVXMainWindowSidebars::kLeftSidebarWidth, middle)), divider);
    EXPECT_EQ(colorAt(shot, window, columns,
                      QPoint(columns->width() - MVXMainWindowSidebars::kRightSidebarWidth - 1, middle)),
              divider);

    // The open sheet's title bar is marked, the closed ones' are not.
    const QList<MVXAccordionSheetController *> sheets = accordion->sheetControllers();
    ASSERT_GE(sheets.size(), 3);
    EXPECT_TRUE(sheets[0]->isOpened());
    EXPECT_FALSE(sheets[1]->isOpened());
    // Above the title text, between the icon and the buttons.
    const QPoint inTitleBar(sheets[0]->width() * 2 / 3, 5);
    const QRgb layoutsBar = colorAt(shot, window, sheets[0], inTitleBar);
    const QRgb overviewBar = colorAt(shot, window, sheets[1], inTitleBar);
    EXPECT_NE(layoutsBar, overviewBar);
    ASSERT_FALSE(sheets[2]->isOpened());
    EXPECT_EQ(colorAt(shot, window, sheets[2], inTitleBar), overviewBar) << "Cell properties is closed too";
}
