/*
 * Checks the menu a canvas cell offers on a secondary click: which items it holds, which are
 * enabled, and what triggering them does to selection, stacking order, colour profile and
 * document. The fixture installs a display profile and adds pictures to a small canvas; a test
 * then asks for the menu of one cell, reads or triggers its actions, and looks at the model, the
 * undo manager or the recorded notifications. The last two tests skip the menu and call the canvas
 * and page operations for deleting and hiding directly. The profile search folders are static
 * state shared between tests, so each test sets them up and clears them again.
 */
#include "canvas/MVXCellContextMenu.h"

#include "CellCanvas.h"
#include "NotificationRecorder.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXWindowActions.h"
#include "printing/colour/MVXColorUtils.h"
#include "views/MVXDocumentScrollView.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/UndoManager.h"

#include <QAction>
#include <QColorSpace>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Titles of the menu's items without their mnemonics, "-" for a separator,
// "(off)" after a disabled one.
QStringList itemsOf(const QMenu &menu)
{
    QStringList items;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator())
            items << "-";
        else
            items << QString(action->text()).remove('&') + (action->isEnabled() ? "" : " (off)");
    }
    return items;
}

// Returns the first action whose text matches once the mnemonic marker is dropped, or nullptr; a
// caller that dereferences the result relies on the menu holding that title.
QAction *itemTitled(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions())
        if (QString(action->text()).remove('&') == title)
            return action;
    return nullptr;
}

// A document on a canvas with an RGB picture and, unless a test says
// otherwise, one installed display profile.
class CellContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        profilePath = folder.path() + "/icc/test-srgb.icc";
        // QFile does not create directories, so the folder has to exist before the profile is
        // opened for writing.
        QDir().mkpath(folder.path() + "/icc");
        QFile file(profilePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MVXColorUtils::sRGBProfileData());
        // Closing flushes the bytes to disk, so the profile is complete before the folder is made
        // a search folder.
        file.close();
        MVXColorUtils::setProfileSearchFolders({folder.path() + "/icc"});
    }
    // The search folders outlive the fixture while its temporary folder does not, so they are
    // reset here; otherwise the next test would start with a path that is gone.
    void TearDown() override { MVXColorUtils::setProfileSearchFolders({}); }

    // Each call writes a new file, picture-1.png, then picture-2.png, so two calls never share a
    // path. The pixels carry no colour space, which is why the menu can offer these pictures a
    // profile.
    MVXImage *rgbImage()
    {
        QImage pixels(60, 40, QImage::Format_RGB32);
        pixels.fill(QColor(200, 40, 40));
        const QString path = folder.path() + QString("/picture-%1.png").arg(++images);
        pixels.save(path);
        return cells.model.addImageFromFile(path);
    }
    MVXCellViewController &add(const QRectF &frame)
    {
        return *cells.controllerFor(cells.addCell(frame, rgbImage()));
    }

    // Members are destroyed in reverse order, so declaring the folder before the canvas keeps the
    // picture files on disk until the model that loaded them is gone.
    QTemporaryDir folder;
    QString profilePath;
    int images = 0;
    CellCanvas cells;
};

} // namespace

TEST_F(CellContextMenuTest, CompositionAndValidation)
{
    MVXCellViewController &back = add(QRectF(20, 20, 100, 100));
    MVXCellViewController &front = add(QRectF(200, 20, 100, 100));
    back.cell()->setZValue(0);
    ASSERT_TRUE(back.isInBack());
    ASSERT_TRUE(front.isInFront());

    // The menu is a temporary that lives until the end of the full expression; itemsOf copies the
    // titles into strings, so nothing refers to it afterwards.
    const QStringList frontItems = itemsOf(*MVXCellContextMenu::menuForCell(front));
    EXPECT_EQ(frontItems, (QStringList{"Delete", "Center on Page", "-", "Bring Forward (off)", "Bring to Front (off)",
                                       "Send Backward", "Send to Back", "-", "Add New Page", "Delete Page (off)",
                                       "Save Page as Template", "-", "Assign Color Profile"}));
    const QStringList backItems = itemsOf(*MVXCellContextMenu::menuForCell(back));
    // Positions 3 to 6 are the four stacking commands, after Delete, Center on Page and the first
    // separator.
    EXPECT_EQ(backItems.mid(3, 4),
              (QStringList{"Bring Forward", "Bring to Front", "Send Backward (off)", "Send to Back (off)"}));

    // Without an installed profile of the picture's colour model there is no profile menu.
    MVXColorUtils::setProfileSearchFolders({folder.path() + "/none"});
    // The folder named here was never created. The last item is now the template command, so the
    // separator before the profile menu has gone as well.
    EXPECT_EQ(itemsOf(*MVXCellContextMenu::menuForCell(front)).last(), "Save Page as Template");

    // A second page enables "Delete Page".
    MVXCell *frontCell = front.cell();
    cells.model.inStep([&] { cells.model.document()->createNewPageAfter(cells.model.page(0)); });
    cells.settle();
    // The controller is looked up again from the model cell instead of reusing the earlier
    // reference after the page change. The match is on whole strings, so a disabled "Delete Page
    // (off)" would not satisfy it.
    EXPECT_TRUE(itemsOf(*MVXCellContextMenu::menuForCell(*cells.controllerFor(frontCell))).contains("Delete Page"));
}

// The menu's commands are the window's own actions, run on the clicked cell:
// a click on a cell that is not selected makes it the only selected one.
TEST_F(CellContextMenuTest, TheItemsAreTheWindowsActionsAndActOnTheClickedCell)
{
    MVXCellViewController &back = add(QRectF(10, 10, 100, 100));
    MVXCellViewController &front = add(QRectF(50, 50, 100, 100));
    front.setSelectedKeepingExistingSelection(true, false);
    // Building the menu already moves the selection to the clicked cell; the expectations on it
    // come before anything is triggered.
    const std::unique_ptr<QMenu> menu = MVXCellContextMenu::menuForCell(back);
    QAction *toFront = itemTitled(*menu, "Bring to Front");
    // Comparing pointers shows that the menu holds the window's action itself and not a copy, so
    // its enabled state can be read again after the trigger.
    ASSERT_EQ(toFront, cells.services.actions.action(MVXCommand::BringToFront));
    EXPECT_TRUE(back.isSelected());
    EXPECT_FALSE(front.isSelected());
    EXPECT_EQ(cells.canvas().currentCell(), &back);

    toFront->trigger();
    EXPECT_TRUE(back.isInFront());
    EXPECT_EQ(back.cell()->zValue(), 1);
    EXPECT_EQ(front.cell()->zValue(), 0);
    EXPECT_EQ(cells.model.undoManager().undoActionName(), QStringLiteral("cell manipulation")) << "one step";
    EXPECT_FALSE(toFront->isEnabled()) << "in front now";
}

TEST_F(CellContextMenuTest, CellOfAFixedLayoutShowsDeleteAndTheProfileMenuOnly)
{
    cells.model.setLayoutKind("grid");
    MVXCellViewController &cell = add(QRectF(20, 20, 100, 100));
    ASSERT_FALSE(cell.transformable());
    EXPECT_EQ(itemsOf(*MVXCellContextMenu::menuForCell(cell)), (QStringList{"Delete", "-", "Assign Color Profile"}));

    // A picture with a profile of its own is not offered another one.
    QImage pixels(60, 40, QImage::Format_RGB32);
    pixels.fill(QColor(40, 200, 40));
    // The PNG writer embeds the image's colour space as an ICC profile, which makes the loaded
    // picture count as tagged.
    pixels.setColorSpace(QColorSpace::fromIccProfile(MVXColorUtils::sRGBProfileData()));
    const QString tagged = folder.path() + "/tagged.png";
    ASSERT_TRUE(pixels.save(tagged));
    MVXCellViewController &taggedCell =
        *cells.controllerFor(cells.addCell(QRectF(200, 20, 100, 100), cells.model.addImageFromFile(tagged)));
    ASSERT_TRUE(taggedCell.imageHasEmbeddedProfile());
    EXPECT_EQ(itemsOf(*MVXCellContextMenu::menuForCell(taggedCell)), QStringList{"Delete"});
}

TEST_F(CellContextMenuTest, SecondaryClickOnACellShowsItsMenu)
{
    MVXCellViewController &cell = add(QRectF(20, 20, 100, 100));
    QGraphicsView *view = cells.canvas().documentScrollView();
    // The size comes first because the mapping from scene to viewport depends on it.
    view->resize(800, 600);
    const QPoint at = view->mapFromScene(cell.view()->mapToScene(cell.view()->boundingRect().center()));
    // The position is in viewport coordinates, since a graphics view receives its context menu
    // events through the viewport.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &event);
    ASSERT_NE(cells.services.menus.lastMenu(), nullptr);
    EXPECT_EQ(cells.services.menus.lastMenu()->title(), "Cell");
}

TEST_F(CellContextMenuTest, AssigningProfiles)
{
    MVXCellViewController &cell = add(QRectF(20, 20, 100, 100));
    MVXImage *image = cell.image();
    platform::UndoManager &undo = cells.model.undoManager();
    // Drops the steps left by adding the cell, so canUndo below speaks of the profile assignment
    // alone.
    undo.removeAllActions();

    std::unique_ptr<QMenu> menu;
    // Builds a fresh menu on each call, so the check marks reflect the current profile. Storing it
    // destroys the previous menu, so actions returned by an earlier call must not be used after
    // the next one.
    auto profileItems = [&] {
        menu = MVXCellContextMenu::menuForCell(cell);
        QMenu *profiles = itemTitled(*menu, "Assign Color Profile")->menu();
        QList<QAction *> items;
        for (QAction *action : profiles->actions())
            if (!action->isSeparator())
                items << action;
        return items;
    };
    QList<QAction *> items = profileItems();
    // One installed profile plus "None"; separators are left out of the list.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.last()->text(), "None");
    EXPECT_TRUE(items.last()->isChecked());

    profileItems().first()->trigger();
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(image->colorProfile()).canonicalFilePath(), QFileInfo(profilePath).canonicalFilePath());
    EXPECT_TRUE(undo.canUndo());
    items = profileItems();
    EXPECT_TRUE(items.first()->isChecked());
    EXPECT_FALSE(items.last()->isChecked());

    // The profile already assigned makes no step.
    undo.removeAllActions();
    items.first()->trigger();
    EXPECT_FALSE(undo.canUndo());

    profileItems().last()->trigger();
    EXPECT_TRUE(image->colorProfile().isEmpty());
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(CellContextMenuTest, DeleteActsOnTheClickedCell)
{
    MVXCellViewController &selected = add(QRectF(20, 20, 100, 100));
    MVXCellViewController &clicked = add(QRectF(200, 20, 100, 100));
    selected.setSelectedKeepingExistingSelection(true, false);
    MVXImage *clickedImage = clicked.image();
    // The recorder has to exist before the command runs in order to count its notification.
    NotificationRecorder removed(MVXImagesRemovedNotification);

    itemTitled(*MVXCellContextMenu::menuForCell(clicked), "Delete")->trigger();
    EXPECT_FALSE(selected.isSelected());
    ASSERT_EQ(removed.count(), 1);
    const auto images = removed.last().userInfo.value(MVXImagesArrayKey).value<QList<MVXImage *>>();
    EXPECT_EQ(images, QList<MVXImage *>{clickedImage});
}

TEST_F(CellContextMenuTest, NothingSelectedNothingHiddenOrRemovedElseEachImageOnce)
{
    MVXCellViewController &a = add(QRectF(20, 20, 100, 100));
    MVXCellViewController &b = add(QRectF(200, 20, 100, 100));
    MVXImage *imageA = a.image();
    MVXImage *imageB = b.image();
    MVXPageViewController &page = cells.page();
    NotificationRecorder removed(MVXImagesRemovedNotification);
    NotificationRecorder redraw(MVXDocumentRedrawNotification);

    // Nothing selected: nothing happens.
    page.cells().hideSelectedCells();
    cells.canvas().operations().deleteAllSelectedCells();
    // Counts cannot be negative, so a sum of zero means that neither notification was posted.
    EXPECT_EQ(removed.count() + redraw.count(), 0);

    // Both cells selected, the same picture twice on the page: each image once.
    a.setSelectedKeepingExistingSelection(true, false);
    b.setSelectedKeepingExistingSelection(true, true);
    // A second cell with the first picture: three cells are selected, but the notification must
    // list two images, A before B.
    MVXCellViewController &c = *cells.controllerFor(cells.addCell(QRectF(20, 200, 100, 100), imageA));
    c.setSelectedKeepingExistingSelection(true, true);
    cells.canvas().operations().deleteAllSelectedCells();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.last().userInfo.value(MVXImagesArrayKey).value<QList<MVXImage *>>(),
              (QList<MVXImage *>{imageA, imageB}));
}

TEST_F(CellContextMenuTest, HidingTheSelectedPicturesIsOneUndoableStep)
{
    MVXCellViewController &a = add(QRectF(20, 20, 100, 100));
    MVXImage *imageA = a.image();
    MVXImage *imageB = add(QRectF(200, 20, 100, 100)).image();
    NotificationRecorder redraw(MVXDocumentRedrawNotification);
    a.setSelectedKeepingExistingSelection(true, false);
    platform::UndoManager &undo = cells.model.undoManager();
    // With the history empty, the single undo below can only take back the hiding.
    undo.removeAllActions();

    cells.page().cells().hideSelectedCells();
    EXPECT_TRUE(imageA->isHiddenValue());
    EXPECT_FALSE(imageB->isHiddenValue());
    EXPECT_EQ(redraw.count(), 1);
    cells.settle();
    undo.undo();
    EXPECT_FALSE(imageA->isHiddenValue());
}
