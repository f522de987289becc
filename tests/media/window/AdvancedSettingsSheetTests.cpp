/*
 * Drives the Epson and Canon advanced settings sheets through their setters, getters and controls.
 * A test builds a printer model, which decides what is editable and which choices the pop-ups
 * list, hands it to a sheet, and calls window() before it looks at any control. The Epson model is
 * a stub with plain fields, while the main Canon test reads its models from a database folder made
 * for it. Stored values are checked through the getters, what the user sees through the controls,
 * and the end of a sheet through the code its callback receives.
 */
#include "media/window/MVXCanonMediaAdvancedSettingsWindowController.h"
#include "media/window/MVXMediaManagerAdvancedSettingsWindowController.h"

#include "printers/canon/MVXPrinterModelCanon.h"
#include "printers/models/MVXPrinterModel.h"

#include "CanonModelFolder.h"
#include "QtPrinters.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Sheet = MVXMediaManagerAdvancedSettingsWindowController;

// An Epson model with the media options and choice lists a test gives it.
class OptionsModel final : public MVXPrinterModel
{
public:
    quint64 mediaOptions() const override { return options; }
    QVariantList platenGapModes() const override { return platenGaps; }
    QVariantList rollTensionModes() const override { return rollTensions; }

    quint64 options = 0;
    QVariantList platenGaps;
    QVariantList rollTensions;
};

// Bits 0 to 8 set. With this mask setDefaults() is expected to reset all nine values that values()
// prints.
constexpr quint64 kAllEpsonOptions = 0x1ff;

// The title sits under a key that differs from list to list, the number under "value" in both:
// choice("platen-gap-mode", "Wide", 2) gives {platen-gap-mode: Wide, value: 2}.
QVariantMap choice(const char *key, const char *title, int value)
{
    return {{key, title}, {"value", value}};
}

std::shared_ptr<OptionsModel> epsonModel(quint64 options)
{
    auto model = std::make_shared<OptionsModel>();
    model->options = options;
    // The gap values 0, 2 and 3 skip 1 on purpose of the checks below: "Wide" is row 1 but value
    // 2, so a sheet that stored the row instead of the value would be noticed.
    model->platenGaps = {choice("platen-gap-mode", "Standard", 0), choice("platen-gap-mode", "Wide", 2),
                         choice("platen-gap-mode", "Wider", 3)};
    model->rollTensions = {choice("roll-tension-mode", "Normal", 0), choice("roll-tension-mode", "High", 1)};
    return model;
}

// Every value of the sheet, in one line.
QString values(const Sheet &sheet)
{
    // Each arg() fills the lowest numbered marker still left, so the calls must stay in the order
    // of the markers. Swapping two of them would print values under the wrong label.
    return QStringLiteral("density %1 drying %2 feed %3 thickness %4 gap %5 suction %6 bidi %7 tension %8 overprints %9")
        .arg(sheet.colorDensity())
        .arg(sheet.dryingTime())
        .arg(sheet.paperFeed())
        .arg(sheet.thickness())
        .arg(sheet.platenGap())
        .arg(sheet.paperSuction())
        .arg(sheet.bidirectionalPrint())
        .arg(sheet.rollTensionMode())
        .arg(sheet.nTimesOverprint());
}

// Moves each of the nine values off its default, so a reset that reaches too far or not far enough
// shows in values(). Gap 2 and tension 1 are also entries of epsonModel()'s lists, which lets the
// pop-ups show them.
void setOtherValues(Sheet &sheet)
{
    sheet.setColorDensity(5);
    sheet.setDryingTime(3);
    sheet.setPaperFeed(-2);
    sheet.setThickness(4);
    sheet.setPlatenGap(2);
    sheet.setPaperSuction(50);
    sheet.setBidirectionalPrint(1);
    sheet.setRollTensionMode(1);
    sheet.setNTimesOverprint(2);
}

TEST(AdvancedSettingsSheet, DefaultsResetOnlyTheEditableValues)
{
    const QString changed = "density 5 drying 3 feed -2 thickness 4 gap 2 suction 50 bidi 1 tension 1 overprints 2";
    struct Case
    {
        const char *name;
        quint64 options;
        QString expected;
    };
    // With bidirectional printing alone only bidi moves, from 1 back to -1, which means not set.
    // With every option suction returns to 100 and overprints to 1, not to 0. With mask 0 nothing
    // may change.
    const Case cases[] = {
        {"bidirectional printing only", MVXPrinterModel::BidirectionalPrint,
         "density 5 drying 3 feed -2 thickness 4 gap 2 suction 50 bidi -1 tension 1 overprints 2"},
        {"every option", kAllEpsonOptions,
         "density 0 drying 0 feed 0 thickness 0 gap 0 suction 100 bidi -1 tension 0 overprints 1"},
        {"none", 0, changed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet(epsonModel(c.options));
        setOtherValues(sheet);
        // The controls are built before the first comparison, so it also proves that filling them
        // leaves the stored values alone, even those the model does not let the user edit.
        sheet.window();
        ASSERT_EQ(values(sheet), changed);
        sheet.setDefaults();
        EXPECT_EQ(values(sheet), c.expected);
    }
}

TEST(AdvancedSettingsSheet, ThicknessLabelShowsMillimetresOrAutomatic)
{
    Sheet sheet(epsonModel(kAllEpsonOptions));
    // Set before window() to cover the text the label starts with; the loop below covers updates
    // while the window exists. Thickness counts tenths of a millimetre, so 15 reads 1.5mm, and 0
    // stands for automatic.
    sheet.setThickness(15);
    sheet.window();
    EXPECT_EQ(sheet.thicknessLabel()->text(), "1.5mm");
    for (const auto &[tenths, text] : {std::pair{0, "(auto)"}, {15, "1.5mm"}, {3, "0.3mm"}}) {
        sheet.setThickness(quint64(tenths));
        EXPECT_EQ(sheet.thicknessLabel()->text(), text);
    }
}

TEST(AdvancedSettingsSheet, EpsonPopUpsShowTheModelsChoicesAndNoSelectionForAnUnknownValue)
{
    Sheet sheet(epsonModel(kAllEpsonOptions));
    sheet.setPlatenGap(3);
    // The tension list holds only 0 and 1, so 7 matches no row and the pop-up must show index -1
    // instead of falling back to the first choice.
    sheet.setRollTensionMode(7);
    sheet.window();

    QComboBox &gap = *sheet.gapModeButton();
    ASSERT_EQ(gap.count(), 3);
    EXPECT_EQ(gap.itemText(1), "Wide");
    EXPECT_EQ(gap.currentText(), "Wider");
    EXPECT_EQ(sheet.rollTensionModeButton()->currentIndex(), -1);
    // Not set: no choice shows.
    EXPECT_EQ(sheet.bidirectionalPrintButton()->currentIndex(), -1);
    // Suction was not set here either, but its default of 100 is a choice of its own and is
    // therefore selected.
    EXPECT_EQ(sheet.paperSuctionButton()->currentData().toInt(), 100);

    // A choice of the user is stored as its value.
    gap.setFocus();
    // Up moves from "Wider" in row 2 to "Wide" in row 1. The sheet must then hold 2, the value of
    // that choice, and not 1, its row.
    QTest::keyClick(&gap, Qt::Key_Up);
    EXPECT_EQ(sheet.platenGap(), 2u);
    sheet.setBidirectionalPrint(0);
    EXPECT_EQ(sheet.bidirectionalPrintButton()->currentText(), "Off");
    sheet.setBidirectionalPrint(5);
    EXPECT_EQ(sheet.bidirectionalPrintButton()->currentIndex(), -1);
}

TEST(AdvancedSettingsSheet, AModelWithoutChoicesLeavesItsPopUpsDisabled)
{
    auto model = epsonModel(kAllEpsonOptions);
    model->platenGaps.clear();
    Sheet sheet(model);
    // Before window() the answer goes by the model's options alone. Building the window finds the
    // empty gap list and turns the answer to false, so the order of these calls matters.
    EXPECT_TRUE(sheet.platenGapEditable());
    sheet.window();
    EXPECT_FALSE(sheet.platenGapEditable());
    EXPECT_FALSE(sheet.gapModeButton()->isEnabled());
    EXPECT_TRUE(sheet.rollTensionModeEditable());
    EXPECT_TRUE(sheet.rollTensionModeButton()->isEnabled());

    // The reverse case: the gap list is filled, but its option is missing. Choices without the
    // option do not enable a pop-up.
    Sheet limited(epsonModel(MVXPrinterModel::Duty | MVXPrinterModel::PaperThickness));
    limited.window();
    EXPECT_TRUE(limited.colorDensityEditable());
    EXPECT_TRUE(limited.editColorDensity()->isEnabled());
    EXPECT_FALSE(limited.gapModeButton()->isEnabled());
    EXPECT_FALSE(limited.bidirectionalPrintButton()->isEnabled());
    EXPECT_FALSE(limited.paperSuctionButton()->isEnabled());
}

TEST(AdvancedSettingsSheet, SaveAndCancelEndTheSheetWithTheirCodes)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    struct Case
    {
        const char *name;
        std::function<void(Sheet &)> end;
        int code;
    };
    const Case cases[] = {
        {"save", [](Sheet &sheet) { sheet.window()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click(); },
         Sheet::SavedReturnCode},
        {"cancel",
         [](Sheet &sheet) { sheet.window()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click(); },
         Sheet::CancelledReturnCode},
        {"escape", [](Sheet &sheet) { QTest::keyClick(sheet.window(), Qt::Key_Escape); }, Sheet::CancelledReturnCode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet(epsonModel(kAllEpsonOptions));
        QList<int> codes;
        // The list collects every call, so comparing it with a single element also proves that the
        // callback ran just once. No events are processed in between: the sheet has to report its
        // code before the click or key press returns.
        sheet.beginSheet(&parent, [&codes](int code) { codes.append(code); });
        EXPECT_TRUE(sheet.window()->isVisible());
        EXPECT_EQ(sheet.window()->windowModality(), Qt::WindowModal);
        c.end(sheet);
        EXPECT_EQ(codes, QList<int>{c.code});
        EXPECT_FALSE(sheet.window()->isVisible());
    }
}

TEST(AdvancedSettingsSheet, ScreenshotOfTheEpsonSheet)
{
    // The flag is widened to 64 bits before it is inverted, so the mask clears that one bit and
    // keeps all the others.
    Sheet sheet(epsonModel(kAllEpsonOptions & ~quint64(MVXPrinterModel::FeedingOffset)));
    setOtherValues(sheet);
    QDialog &window = *sheet.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.grab().save(QStringLiteral(FOLVIO_BUILD_DIR "/media_advanced_settings_epson.png")));
    EXPECT_EQ(sheet.thicknessLabel()->text(), "0.4mm");
    EXPECT_EQ(sheet.gapModeButton()->currentText(), "Wide");
}

TEST(CanonAdvancedSettingsSheet, PopUpsFollowTheModelsOptionsAndShowPleaseChooseForUnknownValues)
{
    // Page and band drying, roll margins and cutting offered, with their choices.
    CanonModelFolder folder({{51, 0x4 | 0x8 | 0x100 | 0x200}, {52, 0x16}, {54, 0x6}, {56, 0xE}, {58, 0xE}});
    ASSERT_TRUE(folder.isValid());
    const std::shared_ptr<MVXPrinterModel> model =
        MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, folder.database());
    ASSERT_TRUE(model);
    // The values are set before window(): 4 and 8 are listed choices, 99 is not, and the cutting
    // adjustment is left unset.
    MVXCanonMediaAdvancedSettingsWindowController sheet(model);
    sheet.setPageDryingTime(4);
    sheet.setDryingTime(99);
    sheet.setRollPaperMargin(8);
    sheet.setBidirectionalPrint(0);
    sheet.window();

    EXPECT_EQ(sheet.pageDryingTimeButton()->currentText(), "30 seconds");
    EXPECT_EQ(sheet.rollPaperMarginButton()->currentText(), "20 mm");
    EXPECT_EQ(sheet.bidirectionalPrintButton()->currentText(), "Off");
    // Unlike the Epson pop-ups, which go to index -1, these keep a placeholder in row 0 for a
    // value that is unlisted or unset. The row is hidden in the open list, so the user can see the
    // text but not pick it.
    for (QComboBox *unknown : {sheet.dryingTimeButton(), sheet.cuttingAdjustmentButton()}) {
        EXPECT_TRUE(unknown->isEnabled());
        EXPECT_EQ(unknown->currentIndex(), 0);
        EXPECT_EQ(unknown->currentText(), "Please choose");
        EXPECT_TRUE(static_cast<QListView *>(unknown->view())->isRowHidden(0));
    }
    // The placeholder and three choices.
    EXPECT_EQ(sheet.cuttingAdjustmentButton()->count(), 4);
    // The Epson values are not the Canon sheet's.
    EXPECT_FALSE(sheet.colorDensityEditable());

    QComboBox &cutting = *sheet.cuttingAdjustmentButton();
    cutting.setFocus();
    // Down leaves the placeholder in row 0 for the first real choice in row 1, whose stored value
    // is 2.
    QTest::keyClick(&cutting, Qt::Key_Down);
    EXPECT_EQ(sheet.cuttingAdjustment(), 2u);

    // Without the options only bidirectional printing can be chosen.
    CanonModelFolder plain({{51, 0}});
    const std::shared_ptr<MVXPrinterModel> plainModel =
        MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, plain.database());
    ASSERT_TRUE(plainModel);
    MVXCanonMediaAdvancedSettingsWindowController limited(plainModel);
    limited.window();
    EXPECT_TRUE(limited.bidirectionalPrintButton()->isEnabled());
    // A count of 0 means that a pop-up whose option is off does not even get the placeholder row.
    for (QComboBox *off : {limited.dryingTimeButton(), limited.pageDryingTimeButton(),
                           limited.cuttingAdjustmentButton(), limited.rollPaperMarginButton()}) {
        EXPECT_FALSE(off->isEnabled());
        EXPECT_EQ(off->count(), 0);
    }
}

TEST(CanonAdvancedSettingsSheet, AModelThatIsNoCanonModelLeavesThePopUpsEmpty)
{
    MVXCanonMediaAdvancedSettingsWindowController sheet(epsonModel(kAllEpsonOptions));
    // The 4 has no list to appear in, yet it must survive window(): a control that cannot show a
    // value may not overwrite it.
    sheet.setPageDryingTime(4);
    sheet.window();
    EXPECT_EQ(sheet.pageDryingTimeButton()->count(), 0);
    EXPECT_EQ(sheet.pageDryingTime(), 4u);
}

} // namespace
