/*
 * Tests the sidebars around the canvas: how the columns are nested and sized, how a sidebar folds
 * away and returns by its menu command, and how the left one shows the facts of a selected
 * picture. Folding is animated, so state is read only after `finish` has brought the split view to
 * rest. Menu titles are read through `title`, which has the menus validated first. The last test
 * also takes a picture of the window and looks at single pixels, since the colours of dividers and
 * text cannot be told from the widget tree.
 */
#include "DocumentWindowTest.h"
#include "InstalledProfile.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "editing/MVXWindowActions.h"
#include "panels/info/MVXImageInfoViewController.h"
#include "panels/split/MVXSplitView.h"
#include "printing/colour/MVXColorUtils.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/mediabrowser/MVXMediaBrowserViewController.h"
#include "panels/overview/MVXOverviewViewController.h"

#include <QAction>
#include <QColorSpace>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

class SidebarsTest : public DocumentWindowTest
{
protected:
    // Runs the split view's animation and its last step to the end.
    void finish(MVXSplitView &splitView)
    {
        // isAnimating is compared as a number of running animations. Ending them can leave a last
        // step to the event loop, which settle runs and which may start another, hence the rounds.
        // The limit of 10 keeps a view that never comes to rest from hanging the test.
        for (int round = 0; round < 10 && splitView.isAnimating() > 0; ++round) {
            splitView.animations().finishAll();
            settle();
        }
    }
    static QString title(MVXMainWindowController *window, MVXCommand command)
    {
        // Titles such as "Hide Left Sidebar" depend on the window's state and are brought up to
        // date by validation; without it the text could still be that of the state before.
        window->validateMenus();
        return window->actions().action(command)->text();
    }
    // Whether some pixel of `area` in `shot` is `color` within `tolerance` per channel.
    static bool shows(const QImage &shot, const QRect &area, const QColor &color, int tolerance)
    {
        // QRect's bottom and right are the last row and column inside the rectangle, so both loops
        // include them.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                // Text is drawn with smoothed edges, so few pixels have the exact colour. With a
                // tolerance of 60, a channel of 100 accepts 40 to 160, and all three channels must
                // agree in the same pixel.
                if (std::abs(pixel.red() - color.red()) <= tolerance &&
                    std::abs(pixel.green() - color.green()) <= tolerance &&
                    std::abs(pixel.blue() - color.blue()) <= tolerance)
                    return true;
            }
        return false;
    }
};

} // namespace

TEST_F(SidebarsTest, TheWindowsColumnsAreTheSidebarsAroundTheCanvas)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXMainWindowSidebars *sidebars = window->sidebars();
    MVXSplitView *columns = sidebars->splitView();
    ASSERT_EQ(columns->count(), 3);
    EXPECT_EQ(window->centralWidget(), columns);
    EXPECT_EQ(columns->widget(0), sidebars->leftSidebarView());
    // The left sidebar holds a split view of its own, checked below: the media browser on top and
    // the picture's facts underneath.
    EXPECT_TRUE(sidebars->leftSidebarView()->isAncestorOf(sidebars->leftSplitView()));
    EXPECT_EQ(columns->widget(1), window->canvas()->view());
    EXPECT_NE(columns->widget(2)->findChild<MVXOverviewViewController *>(), nullptr);
    EXPECT_EQ(columns->sizes().value(0), MVXMainWindowSidebars::kLeftSidebarWidth);
    EXPECT_EQ(columns->sizes().value(2), MVXMainWindowSidebars::kRightSidebarWidth);
    MVXSplitView *left = sidebars->leftSplitView();
    ASSERT_EQ(left->count(), 2);
    EXPECT_NE(qobject_cast<MVXMediaBrowserViewController *>(left->widget(0)), nullptr);
    EXPECT_TRUE(left->widget(1)->isAncestorOf(sidebars->imageInfo()));
    EXPECT_EQ(left->sizes().value(1), MVXMainWindowSidebars::kImageInfoHeight);

    EXPECT_EQ(title(window, MVXCommand::ToggleLeftSidebar), QStringLiteral("Hide Left Sidebar"));
    EXPECT_EQ(title(window, MVXCommand::ToggleRightSidebar), QStringLiteral("Hide Right Sidebar"));
    window->actions().action(MVXCommand::ToggleLeftSidebar)->trigger();
    // Has to be checked before `finish`, which ends the animation.
    EXPECT_GT(columns->isAnimating(), 0) << "it folds away with an animation";
    finish(*columns);
    EXPECT_TRUE(columns->firstSubviewIsCollapsed());
    EXPECT_EQ(title(window, MVXCommand::ToggleLeftSidebar), QStringLiteral("Show Left Sidebar"));

    // The same command unfolds the sidebar. It must return to its full width, so the width has to
    // outlast the time the column was folded.
    window->actions().action(MVXCommand::ToggleLeftSidebar)->trigger();
    finish(*columns);
    EXPECT_FALSE(columns->firstSubviewIsCollapsed());
    EXPECT_EQ(columns->sizes().value(0), MVXMainWindowSidebars::kLeftSidebarWidth) << "back at its width";
    EXPECT_EQ(title(window, MVXCommand::ToggleLeftSidebar), QStringLiteral("Hide Left Sidebar"));
}

// The window as the user sees it with a picture selected: the sidebars'
// dividers at their edges and the pane's profile line in its colour.
TEST_F(SidebarsTest, TheLeftSidebarShowsTheSelectedPicturesFacts)
{
    // Declared before `profile`, so the folder outlives the profile written into it.
    QTemporaryDir profiles;
    const InstalledProfile profile(profiles.path());
    ASSERT_TRUE(profile.isWritten());
    const QString profilePath = profile.path();
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // With a profile of its own, so that no profile is asked for.
    picture.setColorSpace(QColorSpace::SRgb);
    const QString path = folder.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(picture.save(path));

    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    // The pane starts folded: the user opens it.
    finish(*window->sidebars()->leftSplitView());
    // The button toggles, so the pane has to be at rest beforehand; the ASSERT below makes sure
    // that the click opened it and did not fold it.
    window->sidebars()->toggleImagePropertiesButton()->click();
    finish(*window->sidebars()->leftSplitView());
    ASSERT_FALSE(window->sidebars()->isImageInfoHidden());
    dropFiles(window, {path});
    // Selects the dropped picture, whose facts the pane then shows: 300 by 200 pixels reads "300 x
    // 200 px".
    type(window, Qt::Key_A, Qt::ControlModifier);
    const MVXImageInfoViewController *pane = window->sidebars()->imageInfo();
    const QLabel *profileLine = pane->field(MVXImageInfoViewController::Field::Profile);
    EXPECT_EQ(pane->field(MVXImageInfoViewController::Field::Name)->text(), QStringLiteral("harbour.png"));
    EXPECT_EQ(pane->field(MVXImageInfoViewController::Field::ImageSize)->text(), QStringLiteral("300 x 200 px"));
    // The picture's own profile already gives the line a text, so the check after the assignment
    // has to compare names and not just look for some text.
    ASSERT_FALSE(profileLine->text().isEmpty());

    // A profile assigned to the picture turns the line blue.
    MVXImage *image = window->canvas()->document()->currentSection()->images().value(0);
    ASSERT_NE(image, nullptr);
    // Assigned on the document's image directly, with no command. The label is the same object as
    // before, so its new text shows that the pane follows the image while it stays selected.
    image->assignColorProfile(profilePath);
    settle();
    EXPECT_EQ(profileLine->text(), MVXColorUtils::nameForPath(profilePath));

    const MVXSplitView *columns = window->sidebars()->splitView();
    // Taken after the last settle, so the shot holds the new text and colour. Positions below are
    // mapped into the window's coordinates, since the shot covers the whole window.
    const QImage shot = window->grab().toImage();
    const QPoint origin = columns->mapTo(window, QPoint());
    const QColor divider = columns->dividerColor();
    const int middle = origin.y() + columns->height() / 2;
    // The left sidebar fills the pixels from 0 to its width less one, so the divider is at the
    // width itself.
    const int leftEdge = origin.x() + MVXMainWindowSidebars::kLeftSidebarWidth;
    // The right sidebar takes the last pixels and the divider the one before them. With columns
    // 1000 wide and a sidebar of 250, the sidebar starts at 750 and the divider is at 749, hence
    // the - 1.
    const int rightEdge = origin.x() + columns->width() - MVXMainWindowSidebars::kRightSidebarWidth - 1;
    EXPECT_EQ(shot.pixel(leftEdge, middle), divider.rgb());
    EXPECT_EQ(shot.pixel(rightEdge, middle), divider.rgb());
    // Two pixels on and not one, which keeps the check clear of the divider's direct neighbour.
    EXPECT_NE(shot.pixel(leftEdge + 2, middle), divider.rgb()) << "the canvas begins after one pixel";
    const QRect line(profileLine->mapTo(window, QPoint()), profileLine->size());
    EXPECT_TRUE(shows(shot, line, MVXImageInfoViewController::assignedProfileColor(), 60));
    // The profile's file exists, so the line must not also show the colour for a missing one. This
    // also shows that the tolerance is narrow enough to tell the two colours apart.
    EXPECT_FALSE(shows(shot, line, MVXImageInfoViewController::missingProfileColor(), 60));
}
