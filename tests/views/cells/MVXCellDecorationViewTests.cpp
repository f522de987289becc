/*
 * Checks the overlay a cell draws over itself: frame, handles, caution icon and drop marks, with
 * the cursors, tooltip and clicks that go with them. What is drawn depends on state held
 * elsewhere: selection and movement type on the cell's controller, the active handle on its
 * gestures, layout rectangles on the canvas, and the render target. Tests set that state, then ask
 * the view directly, paint it into an image and probe single pixels, or send events through the
 * scroll view's viewport. The probed positions rest on the cell lying 5 points inside the
 * decoration when it has no border.
 */
#include "views/cells/MVXCellDecorationView.h"

#include "CellCanvas.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "editing/MVXCanvasSelection.h"
#include "views/MVXDocumentScrollView.h"
#include "views/cells/MVXCellContainerView.h"
#include "widgets/desktop/MVXCursor.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The decoration as the screen draws it, alone, on a transparent image.
QImage drawn(MVXCellDecorationView &view)
{
    // The image is as large as the view and the painter has no transform, so pixel (x, y) is the
    // view's own point (x, y), and an alpha above 0 tells that something was drawn there.
    QImage image(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paintNode(painter, MVXRenderContext{MVXRenderTarget::Screen});
    return image;
}

class MVXCellDecorationViewTest : public ::testing::Test
{
protected:
    MVXCellViewController &add(const QRectF &frame, MVXImage *image = nullptr, double rotation = 0)
    {
        return *cells.controllerFor(cells.addCell(frame, image, rotation));
    }
    static MVXCellDecorationView &decorationOf(MVXCellViewController &controller)
    {
        return *controller.view()->decorationView();
    }
    // The codes keep the order in which the view lists its handles, and since list comparison
    // minds order, the tests check that as well.
    static QList<qint32> handleCodes(const MVXCellDecorationView &view)
    {
        QList<qint32> codes;
        for (const MVXCellDecorationView::Handle &handle : view.handles())
            codes << handle.handle;
        return codes;
    }

    // New for each test; the controllers and views the helpers return by reference belong to this
    // canvas.
    CellCanvas cells;
};

} // namespace

TEST_F(MVXCellDecorationViewTest, HandlesByMovementType)
{
    MVXCellViewController &controller = add(QRectF(100, 100, 200, 150));
    MVXCellDecorationView &view = decorationOf(controller);
    EXPECT_TRUE(view.handles().isEmpty()) << "an unselected cell has no handles";

    // Handles exist only on a selected cell, so the selection comes before the table, which then
    // changes nothing but the movement type.
    controller.setSelected(true);
    struct Case
    {
        qint32 type;
        QList<qint32> codes;
    } const cases[] = {
        {MVXCellMovementContent, {}},
        {MVXCellMovementCell, {0, 2, 4, 6}},
        {MVXCellMovementCrop, {0, 1, 2, 3, 4, 5, 6, 7}},
        {MVXCellMovementNone, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        controller.setCellMovementType(c.type);
        EXPECT_EQ(handleCodes(view), c.codes);
    }

    // Squares of 8 centred on the inner rectangle (5, 5, 200, 150), on whole points.
    controller.setCellMovementType(MVXCellMovementCrop);
    // The inner rectangle's corner is (5, 5), so the square starts at 5 - 4 = 1. The right handle
    // is centred on (205, 80) and the bottom one on (105, 155).
    EXPECT_EQ(view.rectForHandle(MVXCellHandleTopLeft), QRectF(1, 1, 8, 8));
    EXPECT_EQ(view.rectForHandle(MVXCellHandleRight), QRectF(201, 76, 8, 8));
    EXPECT_EQ(view.rectForHandle(MVXCellHandleBottom), QRectF(101, 151, 8, 8));
    // Left and bottom edges belong to the square, right and top ones do not.
    EXPECT_EQ(view.handleAtPoint(QPointF(1, 9)), MVXCellHandleTopLeft);
    // The square runs from 1 to 9 both ways: (1, 1) fails for lying on its top edge and (9, 5) for
    // lying on its right edge, while (1, 9) lies on the two edges that count.
    EXPECT_EQ(view.handleAtPoint(QPointF(1, 1)), MVXCellHandleNone);
    EXPECT_EQ(view.handleAtPoint(QPointF(9, 5)), MVXCellHandleNone);

    // A handle the movement type does not offer has an empty rectangle, so code that places
    // something on a handle must set the type first.
    controller.setCellMovementType(MVXCellMovementCell);
    EXPECT_EQ(view.rectForHandle(MVXCellHandleTop), QRectF()) << "no edge handles in cell mode";
}

// Handles lie 45 degrees apart and opposite ones share a cursor. Turning by 90 brings the top left
// handle to the upper right and by -90 to the lower left, so both give the same diagonal. The
// change to the next cursor falls between 22 and 23 degrees, about half a step.
TEST_F(MVXCellDecorationViewTest, CursorsTurnWithTheCell)
{
    struct Case
    {
        double rotation;
        qint32 handle;
        const QCursor &(*cursor)();
    } const cases[] = {
        {0, MVXCellHandleTopLeft, &MVXCursor::mvxLeftTopRightBottomResizeCursor},
        {0, MVXCellHandleTop, &MVXCursor::mvxVerticalResizeCursor},
        {0, MVXCellHandleTopRight, &MVXCursor::mvxLeftBottomRightTopResizeCursor},
        {0, MVXCellHandleLeft, &MVXCursor::mvxHorizontalResizeCursor},
        {90, MVXCellHandleTopLeft, &MVXCursor::mvxLeftBottomRightTopResizeCursor},
        {-45, MVXCellHandleTopLeft, &MVXCursor::mvxHorizontalResizeCursor},
        {-90, MVXCellHandleTopLeft, &MVXCursor::mvxLeftBottomRightTopResizeCursor},
        {22, MVXCellHandleTop, &MVXCursor::mvxVerticalResizeCursor},
        {23, MVXCellHandleTop, &MVXCursor::mvxLeftBottomRightTopResizeCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " degrees, handle " << c.handle);
        // A canvas for each case, because the cells share one place and would otherwise lie on top
        // of each other.
        CellCanvas canvas;
        MVXCellViewController &controller = *canvas.controllerFor(canvas.addCell(QRectF(200, 200, 100, 100), nullptr, c.rotation));
        // Addresses are compared: the view must return the very cursor object that MVXCursor hands
        // out, not an equal copy.
        EXPECT_EQ(&decorationOf(controller).cursorForHandle(c.handle), &c.cursor());
    }

    MVXCellViewController &controller = add(QRectF(100, 100, 100, 100));
    controller.setSelected(true);
    MVXCellDecorationView &view = decorationOf(controller);
    controller.setCellMovementType(MVXCellMovementCell);
    // (5, 5) is the centre of the top left handle, and a handle's cursor goes before the one for
    // moving. (50, 50) is clear of the handles, so there the movement type decides.
    EXPECT_EQ(&view.cursorAtPoint(QPointF(5, 5)), &MVXCursor::mvxLeftTopRightBottomResizeCursor());
    EXPECT_EQ(&view.cursorAtPoint(QPointF(50, 50)), &MVXCursor::mvxCellMoveCursor());
    controller.setCellMovementType(MVXCellMovementContent);
    EXPECT_EQ(&view.cursorAtPoint(QPointF(50, 50)), &MVXCursor::mvxContentMoveCursor());
}

TEST_F(MVXCellDecorationViewTest, DrawsFrameHandlesAndTheCautionIcon)
{
    MVXImage *plain = cells.model.addImage(QSize(100, 100));
    MVXImage *profiled = cells.model.addImage(QSize(100, 100));
    profiled->setColorProfile(QStringLiteral("/usr/share/color/icc/sRGB.icc"));
    MVXCellViewController &unprofiled = add(QRectF(100, 100, 200, 150), plain);
    MVXCellViewController &controller = add(QRectF(100, 300, 200, 150), profiled);
    // Layout rectangles give even an unselected cell a frame, which would cross the corner where
    // the icon is looked for.
    cells.canvas().setShowsLayoutRectangles(false);
    const auto opaque = [](const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };
    // Looks for anything drawn in the 24 x 24 points at the corner. The frame and the top left
    // handle reach into that square too, so a hit means the icon only while the cell is unselected
    // and layout rectangles are off.
    const auto inIcon = [&](const QImage &image) {
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (opaque(image, x, y))
                    return true;
        return false;
    };

    EXPECT_TRUE(inIcon(drawn(decorationOf(unprofiled)))) << "an image without a profile is marked";
    QImage image = drawn(decorationOf(controller));
    EXPECT_FALSE(inIcon(image));
    // (5, 80) lies on the left line of the frame, well below the icon and the corner handle, so it
    // answers for the frame alone.
    EXPECT_FALSE(opaque(image, 5, 80)) << "an unselected cell has no frame without layout rectangles";

    cells.canvas().setShowsLayoutRectangles(true);
    EXPECT_EQ(drawn(decorationOf(controller)).pixel(5, 80), MVXCellDecorationView::lightItemDecorationColor().rgba());

    controller.setSelected(true);
    controller.setCellMovementType(MVXCellMovementCell);
    image = drawn(decorationOf(controller));
    EXPECT_EQ(image.pixel(5, 80), MVXCellDecorationView::itemDecorationColor().rgba());
    // The cell is 200 wide and starts at 5, so its last pixel column is 204; the right line lies
    // one further, at 205.
    EXPECT_EQ(image.pixel(205, 80), MVXCellDecorationView::itemDecorationColor().rgba()) << "frame one point larger";
    // (4, 4) lies within the handle's square from 1 to 9 but outside the frame line at 5, so the
    // colour can only come from the handle.
    EXPECT_EQ(image.pixel(4, 4), MVXCellDecorationView::itemDecorationColor().rgba()) << "filled corner handle";
    // The top handle would cover (101, 1) to (109, 9); y = 3 is above the frame line, so the line
    // cannot be taken for a handle.
    EXPECT_FALSE(opaque(image, 104, 3)) << "no edge handle in cell mode";

    // In cell mode handles have the decoration colour and the active one is white; crop mode swaps
    // the two. The top left handle stays active across the change of mode, so (4, 4) turns from
    // white to coloured while the inactive top handle is white.
    controller.gestures().setActiveDecorationHandle(MVXCellHandleTopLeft);
    EXPECT_EQ(drawn(decorationOf(controller)).pixel(4, 4), QColor(Qt::white).rgba()) << "the active handle is white";
    controller.setCellMovementType(MVXCellMovementCrop);
    image = drawn(decorationOf(controller));
    EXPECT_EQ(image.pixel(4, 4), MVXCellDecorationView::itemDecorationColor().rgba()) << "crop mode: the other way";
    EXPECT_EQ(image.pixel(104, 3), QColor(Qt::white).rgba());

    // Pictures of the page for print or a preview leave the decorations out.
    const std::optional<bool> guidesHidden = cells.page().hideDecorationsAndGuides();
    // Layout rectangles are still on here, so an empty corner shows that the frame is hidden along
    // with the icon.
    EXPECT_FALSE(inIcon(drawn(decorationOf(unprofiled))));
    EXPECT_FALSE(opaque(drawn(decorationOf(controller)), 5, 80));
    // Hands back the state that hiding returned, or false when it returned none.
    cells.page().showDecorationsAndGuides(guidesHidden.value_or(false));
    QImage print(decorationOf(unprofiled).size().toSize(), QImage::Format_ARGB32_Premultiplied);
    print.fill(Qt::transparent);
    QPainter painter(&print);
    // Runs after the decorations are shown again, so it is the print target that must keep them
    // out here, not the page's hidden state.
    decorationOf(unprofiled).paintNode(painter, MVXRenderContext{MVXRenderTarget::Print});
    EXPECT_FALSE(inIcon(print));
}

// Zoomed out, the icon is as small as the cell's 24 points show, whole
// pixels at the cell's corner; turned with the cell, it turns with it.
TEST_F(MVXCellDecorationViewTest, TheCautionIconTakesTheCellsScaleAndTurn)
{
    // The cell stays unselected and layout rectangles are off, so the icon is the only thing drawn
    // and the bounds of the opaque pixels are its bounds.
    MVXCellDecorationView &view = decorationOf(add(QRectF(100, 100, 200, 150), cells.model.addImage(QSize(100, 100))));
    cells.canvas().setShowsLayoutRectangles(false);
    const auto opaqueBounds = [](const QImage &image) {
        // Starts as a null rectangle, which a union ignores, and stays empty when nothing was
        // drawn; the callers check for that first.
        QRect found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    found |= QRect(x, y, 1, 1);
        return found;
    };
    const auto drawnWith = [&](const QTransform &transform) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setTransform(transform);
        view.paintNode(painter, MVXRenderContext{MVXRenderTarget::Screen});
        return image;
    };

    // Points are scaled first and then moved: 24 * 0.25 = 6 pixels, with the corner (10.4, 7.6)
    // rounded to (10, 8).
    const QRect small = opaqueBounds(drawnWith(QTransform::fromTranslate(10.4, 7.6).scale(0.25, 0.25)));
    ASSERT_FALSE(small.isEmpty());
    EXPECT_TRUE(QRect(10, 8, 6, 6).contains(small)) << "6 pixels at (10, 8), not " << small.x() << "," << small.y()
                                                   << " " << small.width() << "x" << small.height();

    // A quarter turn to the right: the icon lies left of the turned cell's origin.
    const QRect turned = opaqueBounds(drawnWith(QTransform::fromTranslate(50, 10).rotate(90)));
    ASSERT_FALSE(turned.isEmpty());
    // The turn takes a point (x, y) to (50 - y, 10 + x), so the icon's 24 points cover 26 to 50
    // across and 10 to 34 down.
    EXPECT_TRUE(QRect(26, 10, 24, 24).contains(turned));
}

// The cell's tooltip explains the caution icon. It is made when a tooltip is
// asked for: an opened document does not read the metadata of every picture
// to make tooltips no one has asked for.
TEST_F(MVXCellDecorationViewTest, TheTooltipExplainsTheCautionIconWhenOneIsAskedFor)
{
    MVXImage *plain = cells.model.addImage(QSize(100, 100));
    MVXImage *profiled = cells.model.addImage(QSize(100, 100));
    profiled->setColorProfile(QStringLiteral("/usr/share/color/icc/sRGB.icc"));
    MVXCellViewController &unprofiled = add(QRectF(100, 100, 200, 150), plain);
    MVXCellViewController &controller = add(QRectF(100, 300, 200, 150), profiled);
    MVXDocumentScrollView &view = *cells.canvas().documentScrollView();
    view.resize(800, 800);
    // Scrolls the cell into view before its centre is mapped, as scrolling changes the mapping.
    // The event goes to the viewport, where the scroll view gets its mouse and help events, and is
    // handled before sendEvent returns, so the tooltip can be read at once.
    const auto toolTipAt = [&](MVXCellViewController &cell) {
        MVXCellContainerView &container = *cell.view();
        view.centerOn(&container);
        QHelpEvent help(QEvent::ToolTip, view.mapFromScene(container.sceneBoundingRect().center()), QPoint());
        QCoreApplication::sendEvent(view.viewport(), &help);
        return container.toolTip();
    };

    // Must come before the first call of toolTipAt, which is what makes the tooltip.
    EXPECT_EQ(unprofiled.view()->toolTip(), QString()) << "none is made before one is asked for";
    EXPECT_EQ(toolTipAt(unprofiled), QStringLiteral("This image has not been assigned a color profile."));
    EXPECT_EQ(toolTipAt(controller), QString());
    // The tooltip from the earlier request is still set on the container, so the next request has
    // to work it out again and clear it.
    plain->setColorProfile(QStringLiteral("/usr/share/color/icc/sRGB.icc"));
    EXPECT_EQ(toolTipAt(unprofiled), QString()) << "a profile assigned since is seen";
}

// One dragged item divides the width of 300 into thirds, with 100 and 200 themselves counting as
// the centre. With the 2 or 3 items tried here it is split in half, and only the exact middle,
// 150, gives the centre.
TEST_F(MVXCellDecorationViewTest, DropPositionsAndTheirMark)
{
    struct Case
    {
        double x;
        qsizetype items;
        qint32 position;
    } const cases[] = {
        {0, 1, MVXCellDropPositionLeft},    {99.9, 1, MVXCellDropPositionLeft}, {100, 1, MVXCellDropPositionCenter},
        {200, 1, MVXCellDropPositionCenter}, {200.1, 1, MVXCellDropPositionRight},
        {149.9, 2, MVXCellDropPositionLeft}, {150, 2, MVXCellDropPositionCenter}, {150.1, 3, MVXCellDropPositionRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " with " << c.items);
        EXPECT_EQ(MVXCellDecorationView::dropPositionForX(c.x, 300, c.items), c.position);
    }

    // A cell of 300 x 300 has a decoration of 310 x 310, so y = 155 is half way down, and x = 30,
    // 155 and 280 probe the left, centre and right marks away from the frame lines.
    MVXCellViewController &controller = add(QRectF(100, 100, 300, 300));
    MVXCellDecorationView &view = decorationOf(controller);
    view.setDragInProgress(true);
    view.setDrawDragPosition(true);
    const QColor red = MVXCellDecorationView::dragItemDecorationColor();
    for (qint32 position : {MVXCellDropPositionLeft, MVXCellDropPositionRight, MVXCellDropPositionCenter}) {
        SCOPED_TRACE(position);
        view.setCurrentDropPosition(position);
        const QImage image = drawn(view);
        EXPECT_EQ(image.pixel(150, 5), red.rgba()) << "the frame shows the drop";
        EXPECT_EQ(qAlpha(image.pixel(30, 155)) > 0, position == MVXCellDropPositionLeft);
        EXPECT_EQ(qAlpha(image.pixel(280, 155)) > 0, position == MVXCellDropPositionRight);
        EXPECT_EQ(qAlpha(image.pixel(155, 155)) > 0, position == MVXCellDropPositionCenter);
    }
}

TEST_F(MVXCellDecorationViewTest, ClicksSelect)
{
    MVXCellViewController &a = add(QRectF(50, 50, 100, 100));
    MVXCellViewController &b = add(QRectF(200, 50, 100, 100));
    MVXCellViewController &c = add(QRectF(350, 50, 100, 100));
    MVXCellViewController &d = add(QRectF(50, 300, 100, 100));
    MVXDocumentScrollView *view = cells.canvas().documentScrollView();
    // The clicks are real mouse events at viewport positions, so the view needs its size and the
    // pages their arrangement before a cell's centre can be mapped.
    cells.canvas().view()->resize(1000, 860);
    cells.canvas().view()->show();
    cells.canvas().arrangement().arrangeDocument();
    const QHash<const MVXCell *, QString> names{{a.cell(), "a"}, {b.cell(), "b"}, {c.cell(), "c"}, {d.cell(), "d"}};
    const auto click = [&](MVXCellViewController &cell, Qt::KeyboardModifiers modifiers) {
        // The centre of a 100 x 100 cell is clear of its handles; a press on a handle would keep
        // the selection instead of changing it.
        const QPointF centre = cell.view()->mapToScene(cell.view()->bounds().center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->mapFromScene(centre));
    };

    // The steps build on each other: each starts from the selection the one before it left, so
    // they cannot be reordered or run alone. The letters before the bar do not follow the order of
    // the clicks: the last step adds b to d and expects "bd".
    struct Step
    {
        const char *name;
        MVXCellViewController &cell;
        Qt::KeyboardModifiers modifiers;
        const char *expected; // selected cells, then the current cell
    } const steps[] = {
        {"a click selects", a, Qt::NoModifier, "a|a"},
        {"Shift extends the range to the clicked cell", c, Qt::ShiftModifier, "abc|c"},
        {"a click on a selected cell keeps the selection and makes it the clicked one", b, Qt::NoModifier, "abc|b"},
        {"so does Control on a selected cell", a, Qt::ControlModifier, "abc|a"},
        {"a plain click elsewhere selects that cell alone", d, Qt::NoModifier, "d|d"},
        {"Control adds", b, Qt::ControlModifier, "bd|b"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        click(step.cell, step.modifiers);
        EXPECT_EQ(cells.selectionState(names), QString(step.expected));
    }
    EXPECT_EQ(cells.canvas().currentCell(), &b);
    EXPECT_EQ(cells.canvas().selection().count(), 2);
}

TEST_F(MVXCellDecorationViewTest, APressOnAHandleMakesItActiveUntilTheRelease)
{
    MVXCellViewController &cell = add(QRectF(50, 50, 100, 100));
    MVXCellViewController &other = add(QRectF(200, 50, 100, 100));
    MVXDocumentScrollView *view = cells.canvas().documentScrollView();
    cells.canvas().view()->resize(1000, 860);
    cells.canvas().view()->show();
    cells.canvas().arrangement().arrangeDocument();
    // The cell must be selected and in a mode that offers the handle before its rectangle is asked
    // for below, or there would be no square to press.
    cell.setSelected(true);
    other.setSelected(true);
    cell.setCellMovementType(MVXCellMovementCell);
    MVXCellDecorationView &decoration = decorationOf(cell);
    // For this cell the handle's centre is (5 + 100, 5 + 100) in the decoration, mapped to the
    // scene and then to the viewport.
    const QPoint handle = view->mapFromScene(decoration.mapToScene(decoration.rectForHandle(MVXCellHandleBottomRight).center()));

    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_EQ(cell.gestures().activeDecorationHandle(), MVXCellHandleBottomRight);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_EQ(cell.gestures().activeDecorationHandle(), MVXCellHandleNone);
    // A plain click on the body of an unselected cell would select that cell alone, so the second
    // selected cell is there to show that a press on a handle leaves the rest of the selection as
    // it was.
    EXPECT_TRUE(other.isSelected()) << "a press on a handle keeps the selection";
}
