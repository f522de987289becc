/*
 * Checks how a page view paints its paper and decorations for each render target, and how it turns
 * menus, clicks and hide requests into calls on its delegate. The fixture wires one page to a
 * recording delegate, whose public flags a test sets before rendering or asking for a menu, and
 * whose call list it compares afterwards. Painting is checked through pixels of rendered images,
 * in two tests also against the paper's known position. Where the page is put in a scene, it must
 * be taken out before the scene is destroyed.
 */
#include "views/MVXPageView.h"

#include "CanvasTestEnvironment.h"

#include "scene/MVXSubtreeRenderer.h"
#include "views/MVXCanvasImages.h"
#include "views/MVXPageViewDelegate.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Answers the page's questions from plain fields that a test can change at any time, and logs each
// command as text in the order it arrives. The const queries leave no trace in the log, so
// expected lists hold only actions.
class RecordingPageDelegate final : public MVXPageViewDelegate
{
public:
    bool transformable() const override { return isTransformable; }
    bool allowsCustomCutmarks() const override { return customCutmarks; }
    bool isRollWare() const override { return roll; }
    bool hasGuideAtPoint(const QPointF &) const override { return guideUnderMouse; }
    bool allowsAutomaticCutting() const override { return automaticCutting; }
    QList<MVXLayoutPlaceholder> layoutCells() const override { return placeholders; }
    QList<QAction *> pageCommands() override
    {
        calls << "pageCommands";
        return {&addPage, &deletePage, &saveAsTemplate};
    }
    void cutPageAt(double position, bool manual) override
    {
        calls << QStringLiteral("cutPageAt %1 %2").arg(position).arg(manual ? "manual" : "automatic");
    }
    void deleteGuideAtPoint(const QPointF &) override { calls << "deleteGuide"; }
    void toggleManualGuideAtPoint(const QPointF &) override { calls << "toggleManualGuide"; }
    void deselectAllCellsInDocument() override { calls << "deselectAll"; }
    void activatePage() override { calls << "activatePage"; }
    // The value returned here is what the page should hand back on restoring; it then appears in
    // the log as "show 1".
    std::optional<bool> hideDecorationsAndGuides() override
    {
        calls << "hide";
        return true;
    }
    void showDecorationsAndGuides(bool hidden) override { calls << QStringLiteral("show %1").arg(hidden); }

    bool isTransformable = true;
    bool customCutmarks = false;
    bool roll = false;
    bool guideUnderMouse = false;
    bool automaticCutting = false;
    QList<MVXLayoutPlaceholder> placeholders;
    QStringList calls;
    // These are members, so no menu may take ownership of them: the tests build and destroy
    // several menus around the same three actions.
    QAction addPage{"Add New Page"};
    QAction deletePage{"Delete Page"};
    QAction saveAsTemplate{"Save Page as Template"};
};

// A 200 × 300 point paper in its page view.
class MVXPageViewTest : public ::testing::Test
{
protected:
    MVXPageViewTest()
    {
        page.setDelegate(&delegate);
        page.setMenuPresenter(&services.menus);
        // The view leaves 72 points at each side and 12 above and below, so the paper's top-left
        // corner is at (72, 12) in view coordinates. The probes below add these offsets.
        page.setFrame(QRectF(0, 0, 200 + 144, 300 + 24));
    }

    // At 72 dpi one point is one pixel, so view coordinates serve directly as image coordinates.
    QImage render(MVXRenderTarget target)
    {
        return MVXSubtreeRenderer::renderImage(page, page.bounds(), 72.0, MVXRenderContext{target});
    }

    // Order matters: members are destroyed in reverse, so the page goes before the delegate and
    // the menus it points to.
    CanvasTestEnvironment services;
    RecordingPageDelegate delegate;
    MVXPageView page;
};

bool isWhite(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
}

// Share of the pixels in `rect` that are not opaque white.
double markedShare(const QImage &image, const QRect &rect)
{
    int marked = 0;
    // An integer QRect's bottom() and right() are its last row and column, hence the inclusive
    // loops: QRect(74, 100, 4, 100) covers columns 74 to 77, 400 pixels in all.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            marked += isWhite(image.pixel(x, y)) ? 0 : 1;
    return double(marked) / double(rect.width() * rect.height());
}

// Separators become "-", so that a plain list of strings also fixes where they stand.
QStringList titles(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

} // namespace

TEST_F(MVXPageViewTest, StripsOnlyForPositiveInsetsWithAnOutlineOfThePrintableArea)
{
    struct Case
    {
        const char *name;
        MVXEdgeInsets insets;
        bool left, top, right, bottom;
    } const cases[] = {
        {"all four", {10, 20, 10, 20}, true, true, true, true},
        {"none when all are zero or negative", {0, -3, -3, 0}, false, false, false, false},
        {"left 0: top and bottom only, the right strip has no width", {10, 0, 10, 5}, false, true, false, true},
    };
    // Paper: x 72...272, y 12...312.
    const QRect leftStrip(74, 100, 4, 100), topStrip(120, 14, 100, 4), rightStrip(266, 100, 4, 100),
        bottomStrip(120, 306, 100, 4), middle(120, 100, 100, 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Insets run top, left, bottom, right. In the last case {10, 0, 10, 5} the right inset is
        // 5, which would fill x 267 to 272 and meet the probe at 266 to 269, yet no strip is
        // expected there.
        page.setNonPrintableInsets(c.insets);
        page.setShowNonPrintableArea(true);
        const QImage image = render(MVXRenderTarget::Screen);
        // A tenth of the pixels is enough to count as a strip, so its fill need not cover every
        // pixel.
        EXPECT_EQ(markedShare(image, leftStrip) > 0.1, c.left);
        EXPECT_EQ(markedShare(image, topStrip) > 0.1, c.top);
        EXPECT_EQ(markedShare(image, rightStrip) > 0.1, c.right);
        EXPECT_EQ(markedShare(image, bottomStrip) > 0.1, c.bottom);
        EXPECT_EQ(markedShare(image, middle), 0.0);

        page.setShowNonPrintableArea(false);
        const QImage plain = render(MVXRenderTarget::Screen);
        EXPECT_EQ(markedShare(plain, leftStrip) + markedShare(plain, topStrip), 0.0);
    }
    // The outline of the printable area, grey, one point inside the strips.
    page.setNonPrintableInsets(MVXEdgeInsets{10, 20, 10, 20});
    page.setShowNonPrintableArea(true);
    const QImage outlined = render(MVXRenderTarget::Screen);
    const QRgb outline = outlined.pixel(150, 22); // y = 12 + 10
    EXPECT_LT(qRed(outline), 255);
    // Darker than white with equal red and blue passes as grey.
    EXPECT_EQ(qRed(outline), qBlue(outline));
}

TEST_F(MVXPageViewTest, OffScreenOnlyThePaperIsDrawnWidenedByNegativeInsetsInPrint)
{
    // Strips and a placeholder are both switched on first, so that their absence from the image is
    // due to the render target alone.
    page.setShowNonPrintableArea(true);
    delegate.placeholders = {MVXLayoutPlaceholder{QRectF(20, 20, 100, 100), 0.0, 1, 1}};
    page.setNonPrintableInsets(MVXEdgeInsets{10, 20, 10, 20});
    for (const MVXRenderTarget target : {MVXRenderTarget::Print, MVXRenderTarget::Other}) {
        const QImage image = render(target);
        EXPECT_EQ(markedShare(image, QRect(72, 12, 200, 300)), 0.0); // no strips, no placeholders
        EXPECT_EQ(qAlpha(image.pixel(72 - 4, 100)), 0);                // no shadow
        EXPECT_EQ(qAlpha(image.pixel(150, 312 + 4)), 0);
    }
    // Each edge moves out by 3 points, so printed paper begins at x 69: the probe at 70 is white
    // and the one at 67 is clear. The Other target keeps the edge at 72.
    page.setNonPrintableInsets(MVXEdgeInsets{-3, -3, -3, -3});
    const QImage print = render(MVXRenderTarget::Print);
    EXPECT_TRUE(isWhite(print.pixel(72 - 2, 100)));
    EXPECT_TRUE(isWhite(print.pixel(150, 12 - 2)));
    EXPECT_TRUE(isWhite(print.pixel(272 + 1, 312 + 1)));
    EXPECT_EQ(qAlpha(print.pixel(72 - 5, 100)), 0);
    const QImage other = render(MVXRenderTarget::Other);
    EXPECT_EQ(qAlpha(other.pixel(72 - 2, 100)), 0);

    // On screen: the shadow lies below the paper, the placeholder on it.
    const QImage screen = render(MVXRenderTarget::Screen);
    EXPECT_GT(qAlpha(screen.pixel(150, 312 + 4)), 0);
    // The placeholder at (20, 20) on the paper covers x 92 to 192 and y 32 to 132 of the view, so
    // the probe at (102, 42) lies inside it.
    EXPECT_FALSE(isWhite(screen.pixel(72 + 30, 12 + 30)));
}

// On screen the page paints its paper and shadow over the view's background
// as drawn directly, at a zoom that puts the paper between pixels and at one
// that enlarges it.
TEST_F(MVXPageViewTest, OnScreenThePaperAndItsShadowAreTheseDrawnDirectlyOverTheBackground)
{
    QGraphicsScene scene;
    scene.addItem(&page);
    // A scene deletes the items it still holds, but the page is a member of the fixture. The guard
    // also covers an early return from a failed ASSERT, and as it is declared after the scene it
    // runs before the scene's destructor.
    const auto release = qScopeGuard([&] { scene.removeItem(&page); });
    QGraphicsView view(&scene);
    const QColor background(128, 128, 128);
    view.setBackgroundBrush(background);
    view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Without a frame or scroll bars the viewport fills the whole view, which the size assertion
    // below relies on.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.resize(300, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.viewport()->size(), QSize(300, 300));
    const QRectF paper(72, 12, 200, 300);
    for (const double zoom : {0.37, 1.7}) {
        SCOPED_TRACE(zoom);
        view.setTransform(QTransform::fromScale(zoom, zoom));
        // At zoom 1.7 the paper is 340 × 510 pixels and cannot fit in the viewport, so its
        // bottom-left corner is brought into sight, where paper, shadow and background meet.
        view.centerOn(paper.bottomLeft());
        QImage shown(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view.viewport()->render(&shown);

        QImage drawn(shown.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(background);
        QPainter painter(&drawn);
        painter.setRenderHints(view.renderHints());
        // This has to be the same mapping the view uses. Any other offset would put the edges at
        // different fractions of a pixel, and the antialiased result would no longer match
        // exactly.
        painter.setWorldTransform(page.sceneTransform() * view.viewportTransform());
        // The shadow goes first, so that the white paper covers the part beneath it.
        MVXCanvasImages::drawShadow(painter, paper);
        painter.fillRect(paper, Qt::white);
        painter.end();

        // No tolerance is given: one differing pixel fails the test. Counting them yields a single
        // number instead of a message per pixel.
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) == drawn.pixel(x, y) ? 0 : 1;
        EXPECT_EQ(differing, 0);
        // The paper's corner, and its shadow below it.
        const QRectF device = (page.sceneTransform() * view.viewportTransform()).mapRect(paper);
        // Equal images could still both lack the paper or the shadow, so each is probed once. The
        // background's grey is 128, hence a value below 120 can only come from something darker
        // drawn over it.
        EXPECT_EQ(shown.pixelColor(int(device.left()) + 2, int(device.bottom()) - 2), QColor(Qt::white));
        EXPECT_LT(qGray(shown.pixel(int(device.left() + 20 * zoom), int(device.bottom() + 4 * zoom))), 120);
    }
}

TEST_F(MVXPageViewTest, RollPaperShowsTheTornEdgeAndAnOpenOutline)
{
    delegate.roll = true;
    // The frame grows by the height of the torn edge, which keeps the paper itself 300 points
    // high, ending at y 312.
    page.setFrame(QRectF(0, 0, 200 + 144, 300 + 24 + MVXPageView::rollEdgeHeight()));
    // The bottom inset of 10 would give a sheet a strip from y 302 to 312. The probe at y 300 to
    // 309 finds nothing because the page is a roll.
    page.setNonPrintableInsets(MVXEdgeInsets{0, 10, 10, 10});
    page.setShowNonPrintableArea(true);
    const QImage image = render(MVXRenderTarget::Screen);
    // The paper ends at 312; the torn edge starts a point above and is white at its top.
    EXPECT_TRUE(isWhite(image.pixel(150, 312 + 1)));
    // Side strips reach into the edge; no bottom strip and no bottom outline.
    EXPECT_GT(markedShare(image, QRect(74, 150, 6, 100)), 0.1);
    EXPECT_EQ(markedShare(image, QRect(120, 300, 100, 10)), 0.0);
    // Printing ignores the edge: white paper only.
    EXPECT_EQ(qAlpha(render(MVXRenderTarget::Print).pixel(150, 312 + 3)), 0);
}

TEST_F(MVXPageViewTest, PlaceholdersAreFilledAndTurnedAboutTheirCorner)
{
    delegate.placeholders = {MVXLayoutPlaceholder{QRectF(10, 10, 60, 40), 0.0, 0, 1},
                             MVXLayoutPlaceholder{QRectF(100, 100, 60, 40), 90.0, 2, 1}};
    const QImage image = render(MVXRenderTarget::Screen);
    // Placeholder frames are relative to the paper: (10, 10, 60, 40) covers x 82 to 142 and y 22
    // to 62 of the view, with the probe at (112, 42).
    const QRgb filled = image.pixel(72 + 40, 12 + 30);
    EXPECT_NEAR(qRed(filled), 230, 1);
    // Turned a quarter about its top-left corner (172, 112): it covers x 132...172.
    EXPECT_NEAR(qRed(image.pixel(72 + 100 - 20, 12 + 100 + 30)), 230, 1);
    // Unturned, the second placeholder would cover x 172 to 232 and y 112 to 152. The probe at
    // (192, 132) lies in that area, so white there proves that it was turned.
    EXPECT_TRUE(isWhite(image.pixel(72 + 100 + 20, 12 + 100 + 20)));
}

TEST_F(MVXPageViewTest, ContextMenuFollowsLayoutAndCutMarks)
{
    // In these cases the page commands need a free layout on sheets, the separator a free layout
    // with cut marks, and the cut entries custom cut marks. A guide under the mouse replaces
    // adding by deleting, and toggling also needs automatic cutting.
    struct Case
    {
        const char *name;
        bool transformable, customCutmarks, roll, guide, automatic;
        QStringList expected;
    } const cases[] = {
        {"fixed layout without cut marks: no menu", false, false, false, false, false, {}},
        {"free layout on sheets", true, false, false, false, false,
         {"Add New Page", "Delete Page", "Save Page as Template"}},
        {"free layout with cut marks", true, true, false, false, false,
         {"Add New Page", "Delete Page", "Save Page as Template", "-", "Add cut mark"}},
        {"roll: the menu begins with the separator", true, true, true, false, false, {"-", "Add cut mark"}},
        {"on a guide with automatic cutting", true, true, true, true, true,
         {"-", "Delete cut mark", "Toggle manual cut mark"}},
        {"on a guide, fixed layout, no automatic cutting", false, true, false, true, false, {"Delete cut mark"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delegate.isTransformable = c.transformable;
        delegate.customCutmarks = c.customCutmarks;
        delegate.roll = c.roll;
        delegate.guideUnderMouse = c.guide;
        delegate.automaticCutting = c.automatic;
        const std::unique_ptr<QMenu> menu = page.menuForPoint(QPointF(100, 112));
        // A missing menu is compared as an empty list, so the first case does not tell it from a
        // menu without entries.
        EXPECT_EQ(menu ? titles(*menu) : QStringList(), c.expected);
        if (menu) {
            EXPECT_EQ(menu->title(), "Page");
        }
    }
}

TEST_F(MVXPageViewTest, MenuItemsCallTheDelegate)
{
    delegate.customCutmarks = true;
    std::unique_ptr<QMenu> menu = page.menuForPoint(QPointF(100, 112));
    ASSERT_TRUE(menu);
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    // The page's commands are the delegate's own actions, which enable and run themselves.
    EXPECT_EQ(actions.mid(0, 3),
              (QList<QAction *>{&delegate.addPage, &delegate.deletePage, &delegate.saveAsTemplate}));
    // Entry 4 follows the three page commands and the separator. The cut position is the y of the
    // point the menu was asked for, 112, without taking off the 12 points above the paper.
    actions[4]->trigger();
    EXPECT_EQ(delegate.calls, (QStringList{"pageCommands", "cutPageAt 112 manual"}));

    // A menu that outlives its page's delegate does nothing.
    delegate.calls.clear();
    // The entry must look up the delegate when triggered; one remembered from when the menu was
    // built would still be called here.
    page.setDelegate(nullptr);
    actions[4]->trigger();
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(MVXPageViewTest, MouseUpDeselectsUnlessShiftIsHeldAndActivatesThePage)
{
    QGraphicsScene scene;
    scene.addItem(&page);
    QGraphicsView view(&scene);
    view.resize(400, 400);
    view.show();
    const QPoint onPaper = view.mapFromScene(QPointF(150, 150));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onPaper);
    EXPECT_EQ(delegate.calls, (QStringList{"deselectAll", "activatePage"}));
    delegate.calls.clear();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, onPaper);
    // Shift suppresses only the deselection; the page is activated either way.
    EXPECT_EQ(delegate.calls, QStringList{"activatePage"});
    delegate.calls.clear();
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, onPaper);
    EXPECT_EQ(delegate.calls, (QStringList{"deselectAll", "activatePage"}));
    // Needed before the local scene is destroyed, since it would otherwise delete the fixture's
    // page.
    scene.removeItem(&page);
}

TEST_F(MVXPageViewTest, PrepareAndRestoreHideTheDecorationsFromAnyThread)
{
    EXPECT_EQ(page.contentInsets(), (MVXEdgeInsets{12, 72, 12, 72}));
    page.setNonPrintableInsets(MVXEdgeInsets{3, 4, 5, 6});
    // The non-printable insets are added to the fixed margins side by side: 12 + 3, 72 + 4, 12 + 5
    // and 72 + 6.
    EXPECT_EQ(page.contentInsets(), (MVXEdgeInsets{15, 76, 17, 78}));

    // Written by the worker and read here only after wait() has reported its end, so it needs no
    // lock.
    std::optional<bool> context;
    QThread *worker = QThread::create([&] {
        context = page.prepareView();
        page.restoreView(context);
    });
    worker->start();
    // The worker waits for the GUI thread, which runs its calls from here.
    while (!worker->wait(0))
        QCoreApplication::processEvents();
    // QThread::create leaves the object to the caller, and a thread must have finished before it
    // is deleted, which the loop above ensures.
    delete worker;
    EXPECT_EQ(context, std::optional<bool>(true));
    EXPECT_EQ(delegate.calls, (QStringList{"hide", "show 1"}));

    page.setDelegate(nullptr);
    // Without a delegate there is no state to restore, which nullopt keeps apart from a stored
    // false.
    EXPECT_EQ(page.prepareView(), std::nullopt);
}
