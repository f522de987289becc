#include "PrintPaletteTest.h"

#include "printpanel/palette/MVXPrintPaletteLayout.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Where `widget` stands in the palette, top down.
int topIn(const QWidget *palette, const QWidget *widget)
{
    return widget->mapTo(palette, QPoint(0, 0)).y();
}

} // namespace

// The palette in the accordion: its height and its folding parts, with what
// it tells the accordion.
class PrintPaletteLayoutTest : public PrintPaletteTest
{
protected:
    // Opens the palette on an A4 sheet and records its layout as built,
    // everything shown, before its first pass has moved anything.
    void openOnSheets()
    {
        printers.addP800();
        store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("sheet"));
        open();
        palette->setContentDidChangeHeightBlock([this](double height) { reports.append(height); });
        settle();
        loaded = {palette->height(), topIn(palette.get(), palette->customSizeContainer()),
                  palette->customSizeContainer()->height(), topIn(palette.get(), palette->borderlessPrintingButton()),
                  palette->advancedSettingsView()->height(), topIn(palette.get(), palette->printButton())};
        finish();
        reports.clear();
    }

    // Lays the children out for the heights set now.
    void settle() { palette->layout()->activate(); }
    void finish()
    {
        palette->paletteLayout().finishAnimation();
        settle();
    }
    int top(const QWidget *widget) const { return topIn(palette.get(), widget); }

    struct Loaded
    {
        int height, customTop, customHeight, borderlessTop, advancedHeight, printTop;
    } loaded{};
    QList<double> reports;
};

// Showing the advanced settings tells the accordion the larger height before
// the palette grows and again once it has; hiding them tells it the smaller
// height only once the palette has shrunk. Pressing twice brings back the
// first layout and title.
TEST_F(PrintPaletteLayoutTest, AdvancedSettingsGrowAndFoldThePalette)
{
    openOnSheets();
    const int basic = palette->height();
    EXPECT_EQ(basic, loaded.height - loaded.customHeight - loaded.advancedHeight);
    EXPECT_EQ(palette->accordionSheetHeight(), basic);
    EXPECT_EQ(palette->advancedSettingsButton()->text(), QStringLiteral("Advanced settings"));
    const int borderlessTop = top(palette->borderlessPrintingButton());
    const int printTop = top(palette->printButton());

    QTest::mouseClick(palette->advancedSettingsButton(), Qt::LeftButton);
    const double advanced = basic + loaded.advancedHeight;
    EXPECT_TRUE(palette->paletteLayout().isAnimating());
    EXPECT_EQ(reports, QList<double>{advanced}) << "told before the animation";
    EXPECT_EQ(palette->accordionSheetHeight(), advanced);
    EXPECT_TRUE(palette->advancedSettingsView()->isVisible()) << "shown before it grows";
    finish();
    EXPECT_EQ(reports, (QList<double>{advanced, advanced}));
    EXPECT_EQ(palette->height(), advanced);
    EXPECT_EQ(top(palette->borderlessPrintingButton()), borderlessTop) << "the settings open below the check box";
    EXPECT_EQ(top(palette->printButton()), printTop + loaded.advancedHeight);
    EXPECT_EQ(palette->advancedSettingsButton()->text(), QStringLiteral("Basic settings"));

    reports.clear();
    QTest::mouseClick(palette->advancedSettingsButton(), Qt::LeftButton);
    EXPECT_TRUE(reports.isEmpty()) << "a shrinking palette tells only at the end";
    EXPECT_TRUE(palette->advancedSettingsView()->isVisible()) << "visible while it folds";
    finish();
    EXPECT_EQ(reports, QList<double>{double(basic)});
    EXPECT_EQ(palette->height(), basic);
    EXPECT_EQ(top(palette->printButton()), printTop);
    EXPECT_EQ(palette->advancedSettingsButton()->text(), QStringLiteral("Advanced settings"));
    // Folded away, its controls take no keyboard focus.
    EXPECT_TRUE(palette->advancedSettingsView()->isHidden());
    EXPECT_FALSE(palette->renderingIntentPopUp()->isVisible());
}

// A custom size with the advanced settings hidden opens the fields where
// they were built, under the size pop-up, and the check box below them
// returns to its place as built; the advanced settings' room stays folded.
// Another size folds the fields again, hidden at the end.
TEST_F(PrintPaletteLayoutTest, TheCustomSizeFieldsOpenUnderTheSizeMenu)
{
    openOnSheets();
    EXPECT_TRUE(palette->customSizeContainer()->isHidden());
    EXPECT_EQ(top(palette->borderlessPrintingButton()), loaded.borderlessTop - loaded.customHeight);

    choose(palette->pageSizePopUpButton(), QStringLiteral("Custom Size"));
    EXPECT_TRUE(palette->sizeWidthText()->isVisible()) << "shown before it grows, to take the focus";
    EXPECT_EQ(reports, QList<double>{double(loaded.height - loaded.advancedHeight)});
    finish();
    EXPECT_EQ(top(palette->customSizeContainer()), loaded.customTop);
    EXPECT_EQ(palette->customSizeContainer()->height(), loaded.customHeight);
    EXPECT_EQ(top(palette->borderlessPrintingButton()), loaded.borderlessTop);
    EXPECT_EQ(palette->height(), loaded.height - loaded.advancedHeight);
    EXPECT_EQ(top(palette->printButton()), loaded.printTop - loaded.advancedHeight);

    reports.clear();
    choose(palette->pageSizePopUpButton(), QStringLiteral("A4"));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(palette->customSizeContainer()->isHidden());
    finish();
    EXPECT_TRUE(palette->customSizeContainer()->isHidden());
    EXPECT_EQ(reports, QList<double>{double(loaded.height - loaded.customHeight - loaded.advancedHeight)});
}

// A pass that finds everything in place, as the accordion's first call
// after start-up does, neither moves nor tells anything.
TEST_F(PrintPaletteLayoutTest, APassThatChangesNothingIsSilent)
{
    openOnSheets();
    const int height = palette->height();
    palette->initAccordionContent();
    EXPECT_FALSE(palette->paletteLayout().isAnimating());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(palette->height(), height);
}

// A pass that interrupts a growing one starts from where the palette stands
// (here: before anything moved, so nothing is left to move) and still tells
// the accordion the height it ends at, the view it opened folded again.
TEST_F(PrintPaletteLayoutTest, AnInterruptedPassStillReportsItsEnd)
{
    openOnSheets();
    palette->setShowsAdvancedSettings(true);
    palette->setShowsAdvancedSettings(false);
    EXPECT_FALSE(palette->paletteLayout().isAnimating());
    const double basic = loaded.height - loaded.customHeight - loaded.advancedHeight;
    EXPECT_EQ(reports, (QList<double>{basic + loaded.advancedHeight, basic}));
    EXPECT_TRUE(palette->advancedSettingsView()->isHidden());
}

// The accordion's title bar and tool tip for the palette.
TEST_F(PrintPaletteLayoutTest, TitleIconAndToolTip)
{
    openOnSheets();
    EXPECT_EQ(palette->accordionButtonTitle(), QStringLiteral("Print"));
    EXPECT_EQ(palette->getToolTip(), QStringLiteral("Expand/ fold \"Print\" palette"));
    EXPECT_EQ(palette->accordionImage().size(), QSize(16, 16));
}

// When the right column's sheets are taller than the window its scroll bar
// takes room from them; every sheet then lays out at the narrower width, so
// a palette that does not fit is cut off at the column's edge, the sheets
// above it included. The page range's two number fields give up the room
// their largest number would take.
TEST_F(PrintPaletteLayoutTest, ThePaletteFitsBesideTheRightColumnsScrollBar)
{
    openOnSheets();
    const int scrollBar = palette->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int room = MVXMainWindowSidebars::kRightSidebarWidth - scrollBar;
    EXPECT_LE(palette->minimumSizeHint().width(), room) << "folded";
    QTest::mouseClick(palette->advancedSettingsButton(), Qt::LeftButton);
    finish();
    ASSERT_TRUE(palette->advancedSettingsView()->isVisible());
    EXPECT_LE(palette->minimumSizeHint().width(), room) << "with the advanced settings";
}
