#include "canvas/MVXMainDocumentViewController.h"

#include "CellCanvas.h"

#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellNotifications.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "views/MVXDocumentScrollView.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Four pages with cells in two rows: (50, 50), (300, 50) and (50, 300), (300, 300).
class FourPages
{
public:
    FourPages()
    {
        for (qsizetype page = 0; page < 4; ++page)
            for (const QPointF &at : {QPointF(50, 50), QPointF(300, 50), QPointF(50, 300), QPointF(300, 300)})
                cells[page] << canvas.addCell(QRectF(at, QSizeF(100, 100)), nullptr, 0, page);
    }

    MVXCellViewController *controller(qsizetype page, qsizetype index)
    {
        return canvas.controllerFor(cells[page].at(index), page);
    }

    // "x" for a selected cell, "." for another, pages apart by "|".
    QString selection()
    {
        QString text;
        for (qsizetype page = 0; page < 4; ++page) {
            if (page)
                text += '|';
            for (qsizetype i = 0; i < 4; ++i)
                text += controller(page, i)->isSelected() ? 'x' : '.';
        }
        return text;
    }

    CellCanvas canvas;
    QList<MVXCell *> cells[4];
};

void send(QWidget *widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(SelectionAndKeysTest, ShiftClickSelectsTheRangeInReadingOrderAcrossPages)
{
    struct Case
    {
        const char *name;
        qsizetype firstPage, firstIndex, secondPage, secondIndex;
        const char *expected;
    } const cases[] = {
        {"forward from the second cell of page 0 to the third of page 2", 0, 1, 2, 2, ".xxx|xxxx|xxx.|...."},
        {"the same range backwards", 2, 2, 0, 1, ".xxx|xxxx|xxx.|...."},
        {"within one page", 1, 3, 1, 1, "....|.xxx|....|...."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FourPages pages;
        pages.controller(c.firstPage, c.firstIndex)->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
        pages.controller(c.secondPage, c.secondIndex)->selectWithShiftKeyPressedAndCmdKeyPressed(true, false);
        EXPECT_EQ(pages.selection(), QString::fromLatin1(c.expected));
    }

    // Shift on the only clicked cell has no anchor: nothing more is selected.
    FourPages pages;
    pages.controller(0, 1)->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    pages.controller(0, 1)->selectWithShiftKeyPressedAndCmdKeyPressed(true, false);
    EXPECT_EQ(pages.selection(), QStringLiteral(".x..|....|....|...."));
}

TEST(SelectionAndKeysTest, OperationsReachSiblingsScaledByTheirWidths)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(1000, 1000));
    MVXCell *a = canvas.addCell(QRectF(10, 10, 200, 200), image);
    MVXCell *c = canvas.addCell(QRectF(10, 10, 100, 100), image, 0, 1);
    canvas.controllerFor(a)->setSelected(true);
    QList<QObject *> updated;
    QObject owner;
    canvas.services.environment().notificationCenter->addObserver(
        &owner, MVXCellUpdated, nullptr, [&](const platform::Notification &n) { updated << n.object; });

    canvas.canvas().beginGlobalUpdatingCells();
    canvas.canvas().resizeSelectedCellContents(1.2);
    canvas.canvas().endGlobalUpdatingCells();

    EXPECT_NEAR(canvas.controllerFor(a)->getContentScale(), 1.2, 1e-6);
    EXPECT_NEAR(canvas.controllerFor(c, 1)->getContentScale(), 0.6, 1e-6);
    EXPECT_EQ(updated, (QList<QObject *>{canvas.controllerFor(a), canvas.controllerFor(c, 1)}));
    canvas.services.environment().notificationCenter->removeObserver(&owner);
}

TEST(SelectionAndKeysTest, AnImageSelectedOnTwoPagesIsDeletedOnce)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(100, 100));
    MVXImage *other = canvas.model.addImage(QSize(100, 100));
    canvas.addCell(QRectF(10, 10, 100, 100), image);
    canvas.addCell(QRectF(10, 10, 100, 100), image, 0, 1);
    canvas.addCell(QRectF(200, 10, 100, 100), other, 0, 1);
    canvas.canvas().selectAll();
    EXPECT_EQ(canvas.canvas().totalNumberOfSelectedCells(), 3);
    EXPECT_EQ(canvas.canvas().imagesToDelete(), (QList<MVXImage *>{image, other}));

    QWidget *view = canvas.canvas().documentScrollView();
    send(view, QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    canvas.settle();
    EXPECT_TRUE(canvas.page(0).getCells().isEmpty());
    EXPECT_TRUE(canvas.page(1).getCells().isEmpty());
    EXPECT_TRUE(canvas.model.undoManager().canUndo());
}

TEST(SelectionAndKeysTest, Keys)
{
    FourPages pages;
    QWidget *view = pages.canvas.canvas().documentScrollView();
    platform::UndoManager &undo = pages.canvas.model.undoManager();

    send(view, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pages.selection(), QStringLiteral("xxxx|xxxx|xxxx|xxxx"));
    send(view, QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(pages.canvas.canvas().totalNumberOfSelectedCells(), 0);
    send(view, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages.selection(), QStringLiteral("xxxx|....|....|...."));
    send(view, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);

    // Arrows move the clicked selection; a held key is one bracket, closed by the real release.
    MVXCellViewController *cell = pages.controller(0, 0);
    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 50)); // not written while held
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 53));
    send(view, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(60, 53));
    undo.undo();
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 53));
    undo.undo();
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 50));
    EXPECT_FALSE(undo.canUndo());
}
