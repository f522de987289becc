/*
 * Checks the rows drawn as widgets inside the paper menu: their wanted width, their colours and
 * their answer to a click. Each row is the default widget of a QWidgetAction, and the action
 * carries the checked and active state that the row draws. The fixture shows a real menu, since
 * highlighting and clicking go through it.
 */
#include "printpanel/menus/items/MVXPaperCategoryMenuItemView.h"
#include "printpanel/menus/items/MVXPaperMenuItemView.h"

#include "ProcessEventsUntil.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

// A shown menu of a heading and two media rows, the first of them chosen.
class PaperMenuRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        heading = add(new MVXPaperCategoryMenuItemView, QStringLiteral("Epson - Photo"));
        glossy = add(new MVXPaperMenuItemView, QStringLiteral("Premium Glossy"));
        luster = add(new MVXPaperMenuItemView, QStringLiteral("Premium Luster"));
        glossy->enclosingMenuItem()->setCheckable(true);
        glossy->enclosingMenuItem()->setChecked(true);
        menu.popup(QPoint(40, 40));
        // Waits until the menu is really shown, because the tests grab and click its rows. A
        // failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
    }

    template<typename View>
    View *add(View *view, const QString &title)
    {
        view->setTitle(title);
        auto *item = new QWidgetAction(&menu);
        // The action takes ownership of the view and the menu owns the action. The fixture's
        // pointers are therefore valid as long as the menu and must not be deleted.
        item->setDefaultWidget(view);
        menu.addAction(item);
        return view;
    }

    // The colour drawn at the row's left edge, halfway down.
    static QColor background(MVXPaperMenuItemView *row)
    {
        // Two pixels from the edge lies in the row's margin, so the sample meets the background
        // and not the title.
        return row->grab().toImage().pixelColor(2, row->height() / 2);
    }

    QMenu menu;
    MVXPaperCategoryMenuItemView *heading = nullptr;
    MVXPaperMenuItemView *glossy = nullptr;
    MVXPaperMenuItemView *luster = nullptr;
};

} // namespace

TEST_F(PaperMenuRowsTest, RowsWantTheirTitlePlusTheirMargins)
{
    // This row is in no menu, so it has no enclosing item, and with an empty title its width is
    // the margins alone: 0 + 50.
    MVXPaperMenuItemView empty;
    EXPECT_EQ(empty.title(), QString());
    EXPECT_EQ(empty.wantedWidth(), 50);
    EXPECT_EQ(MVXPaperMenuItemView::wantedHeight, 25);
    EXPECT_EQ(MVXPaperMenuItemView::wantedSmallHeight, 20);
    EXPECT_EQ(empty.enclosingMenuItem(), nullptr);

    EXPECT_TRUE(heading->font().bold());
    // A heading adds 30 to its text, a media row 50. The text is measured in each row's own font,
    // as the heading's bold letters are wider.
    EXPECT_EQ(heading->wantedWidth(), QFontMetrics(heading->font()).horizontalAdvance(heading->title()) + 30);
    EXPECT_EQ(luster->wantedWidth(), QFontMetrics(luster->font()).horizontalAdvance(luster->title()) + 50);
}

// A chosen row keeps its selection colours wherever the pointer is; the
// row under the pointer is light grey; a heading shows its picture in
// every state.
TEST_F(PaperMenuRowsTest, RowsShowTheirState)
{
    const QPalette palette = glossy->palette();
    const QImage picture(QStringLiteral(":/images/media-manager-bg1.png"));
    ASSERT_FALSE(picture.isNull());
    const QColor pictureMiddle = picture.pixelColor(0, picture.height() / 2);

    // Before any row is active, the colours come from the checked state alone: glossy is checked,
    // luster is not.
    EXPECT_EQ(background(glossy), palette.color(QPalette::Highlight));
    EXPECT_EQ(background(luster), palette.color(QPalette::Window));
    EXPECT_EQ(background(heading), pictureMiddle);

    // Making an action active stands in for moving the pointer there. Glossy must keep its colour
    // although luster is now the active row.
    menu.setActiveAction(luster->enclosingMenuItem());
    EXPECT_TRUE(luster->isHighlighted());
    EXPECT_FALSE(glossy->isHighlighted());
    EXPECT_EQ(background(luster), QColor(Qt::lightGray));
    EXPECT_EQ(background(glossy), palette.color(QPalette::Highlight));

    // Moving on to the heading must also take the grey off luster, so a row has to be repainted
    // when it stops being active.
    menu.setActiveAction(heading->enclosingMenuItem());
    EXPECT_EQ(background(heading), pictureMiddle);
    EXPECT_EQ(background(luster), palette.color(QPalette::Window));
}

TEST_F(PaperMenuRowsTest, AClickOnARowChoosesItAndClosesTheMenu)
{
    QSignalSpy headingChosen(heading->enclosingMenuItem(), &QAction::triggered);
    QSignalSpy lusterChosen(luster->enclosingMenuItem(), &QAction::triggered);

    // The heading is clicked first because the click on luster closes the menu; in the other order
    // there would be no open menu left to check.
    QTest::mouseClick(heading, Qt::LeftButton);
    EXPECT_EQ(headingChosen.count(), 0);
    EXPECT_TRUE(menu.isVisible()) << "a heading leaves the menu open";

    QTest::mouseClick(luster, Qt::LeftButton);
    EXPECT_EQ(lusterChosen.count(), 1);
    EXPECT_FALSE(menu.isVisible());
}
