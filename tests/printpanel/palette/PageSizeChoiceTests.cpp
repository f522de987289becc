/*
 * Drives the palette's page size pop-up and custom size fields and checks that they, the print
 * settings and the document's page size agree. Each test adds a printer and stores a paper
 * selection before opening the palette, so that opening has a selection to start from. Changes
 * then come from the widgets or straight from the print info, and results are read back from the
 * palette, the settings and the document. The document holds sizes in points while the fields show
 * the user's unit, so most expectations depend on that conversion.
 */
#include "PrintPaletteTest.h"

#include "layout/geometry/MVXPageSize.h"

#include "platform/store/Observation.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// An inch is 72 points or 2.54 cm, so one centimetre is about 28.35 points and 25 cm about 708.66.
constexpr double kPointsPerCm = 72.0 / 2.54;

// The user types `text` into a custom field and presses Return.
void type(QLineEdit *field, const QString &text)
{
    // Key clicks insert into whatever the field already holds, so it is emptied first. With an
    // empty `text` only Return is sent, which commits an empty field.
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// The document's size picks its entry when the palette opens, without being
// written back: a named size within a ten-thousandth of a point, any other
// size as the custom size; a size that is no page selects nothing.
TEST_F(PrintPaletteTest, TheDocumentsSizeSelectsItsEntry)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("sheet"));
    struct Case
    {
        const char *name;
        QSizeF stored;
        const char *entry; // "": none
        bool custom;
        // Expected field texts in centimetres, rounded to two decimals: 600 points / 28.3465 gives
        // 21.17.
        const char *width;
        const char *height;
    };
    const Case cases[] = {
        {"A4", {595.2756, 841.8898}, "A4", false, "21", "29.7"},
        {"a size of its own", {600, 700}, "Custom Size", true, "21.17", "24.69"},
        {"no page", {-20, 500}, "", false, "21", "29.7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // As a file holds it: no announcement, no rebuild.
            const store::UndoRegistrationBlocker noUndo(&model.context());
            // Narrowing to float changes a value such as 595.2756 slightly, which is why the
            // comparison with the document's size below makes the same round trip through float.
            info().setPrimitivePageWidthValue(float(c.stored.width()));
            info().setPrimitivePageHeightValue(float(c.stored.height()));
        }
        // The undo blocker's scope has ended by now, so a step registered while opening would show
        // up in the canUndo check below.
        open();
        EXPECT_EQ(palette->pageSizePopUpButton()->currentText(), QString::fromUtf8(c.entry));
        EXPECT_EQ(settings->selectedPageSize() != nullptr, *c.entry != '\0');
        EXPECT_EQ(palette->showsCustomSize(), c.custom);
        EXPECT_EQ(palette->sizeWidthText()->text(), QString::fromUtf8(c.width));
        EXPECT_EQ(palette->sizeHeightText()->text(), QString::fromUtf8(c.height));
        EXPECT_EQ(model.document()->pageSize(), QSizeF(double(float(c.stored.width())), double(float(c.stored.height()))));
        EXPECT_FALSE(model.undoManager().canUndo());
    }
}

// Borderless printing offers no custom size; switching it off brings it back.
TEST_F(PrintPaletteTest, BorderlessPrintingHasNoCustomEntry)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("roll"));
    open();
    const QStringList bordered = rows(palette->pageSizePopUpButton());
    ASSERT_GE(bordered.size(), 3);
    // The separator belongs to the custom entry: both end the list here, and without borders
    // neither may be left at its end.
    EXPECT_EQ(bordered.mid(bordered.size() - 2), (QStringList{"---", "Custom Width"}));

    model.inStep([&] { info().setPrintBorderlessValue(true); });
    const QStringList borderless = rows(palette->pageSizePopUpButton());
    EXPECT_FALSE(borderless.contains("Custom Width"));
    EXPECT_NE(borderless.last(), QStringLiteral("---"));

    model.inStep([&] { info().setPrintBorderlessValue(false); });
    EXPECT_EQ(rows(palette->pageSizePopUpButton()), bordered);
}

// A custom width the user commits becomes the page size, once, as one step.
TEST_F(PrintPaletteTest, ACommittedCustomWidthSetsThePageSizeOnce)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("sheet"));
    open();
    choose(palette->pageSizePopUpButton(), QStringLiteral("Custom Size"));
    EXPECT_TRUE(settings->isSelectedPageSizeCustom());
    EXPECT_FALSE(palette->customSizeContainer()->isHidden());
    // Taken after Custom Size is chosen, so it is the state that undoing the typed width must
    // return to.
    const QSizeF before = model.document()->pageSize();

    int changes = 0;
    const store::Observation sizes = store::observe(model.document(), MVXDocument::pageSizeKey,
                                                    store::ObserveOption::New, [&](const store::Change &) { ++changes; });
    model.inStep([&] { type(palette->sizeWidthText(), QStringLiteral("25")); });
    // QLineEdit emits both returnPressed and editingFinished on Return, so a commit handled for
    // each signal could write the size twice.
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(model.document()->pageSize().width(), 25 * kPointsPerCm, 1e-3);
    EXPECT_EQ(model.document()->pageSize().height(), before.height());
    EXPECT_TRUE(settings->selectedPageSize()->isEqual(*settings->pageSizeMenu().entries().last().size));
    EXPECT_EQ(settings->customWidth(), 25.0);

    // Back to the custom size chosen first, which has the size of A4.
    model.undoManager().undo();
    EXPECT_EQ(model.document()->pageSize(), before);
    // After the undo the entry is found from the size alone, so the pop-up names A4 although
    // Custom Size had been chosen.
    EXPECT_EQ(palette->pageSizePopUpButton()->currentText(), QStringLiteral("A4"));
}

// Values outside the source's limits are refused with the limits in the
// user's unit; a change of unit shows the same size in the new unit.
TEST_F(PrintPaletteTest, RefusedCustomValuesSayWhyInTheUsersUnit)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("manual"));
    open();
    choose(palette->pageSizePopUpButton(), QStringLiteral("Custom Size"));
    const QSizeF size = model.document()->pageSize();
    struct Case
    {
        const char *name;
        QLineEdit *field;
        const char *typed;
        const char *message;
    };
    // An empty field and text that is no number are refused with the same message as a value that
    // is too small.
    const Case inCentimetres[] = {
        {"too narrow", palette->sizeWidthText(), "5", "The minimum page size for this paper source is 20.3 x 25.4 cm."},
        {"too wide", palette->sizeWidthText(), "50", "The maximum page size for this paper source is 43.2 x 111.8 cm."},
        {"no height", palette->sizeHeightText(), "", "The minimum page size for this paper source is 20.3 x 25.4 cm."},
        {"not a number", palette->sizeHeightText(), "tall", "The minimum page size for this paper source is 20.3 x 25.4 cm."},
    };
    for (const Case &c : inCentimetres) {
        SCOPED_TRACE(c.name);
        type(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(palette->customSizeError(), QString::fromUtf8(c.message));
        EXPECT_EQ(model.document()->pageSize(), size);
    }

    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Inches);
    const QList<QLabel *> units = palette->customSizeContainer()->findChildren<QLabel *>();
    EXPECT_EQ(std::count_if(units.begin(), units.end(), [](QLabel *label) { return label->text() == "in"; }), 2);
    EXPECT_EQ(palette->sizeWidthText()->text(), QStringLiteral("8.27"));
    EXPECT_EQ(palette->sizeHeightText()->text(), QStringLiteral("11.69"));
    // The fields' rounded text must not be written back: 8.27 in is 595.44 points, about 0.16 away
    // from A4's 595.28 and far outside this tolerance.
    EXPECT_NEAR(model.document()->pageSize().width(), size.width(), 1e-3);
    EXPECT_NEAR(model.document()->pageSize().height(), size.height(), 1e-3);
    type(palette->sizeWidthText(), QStringLiteral("5"));
    EXPECT_EQ(palette->customSizeError(), QStringLiteral("The minimum page size for this paper source is 8 x 10 in."));
    type(palette->sizeWidthText(), QStringLiteral("10"));
    EXPECT_EQ(palette->customSizeError(), QString());
    // 10 in is 10 * 72 = 720 points, above the 8 in minimum, so the width is accepted and the
    // earlier message is gone.
    EXPECT_NEAR(model.document()->pageSize().width(), 720, 1e-3);

    // The limits follow the paper source: a roll has a minimum of its own, and its message names a
    // width only.
    choose(palette->paperSourcePopUp(), QStringLiteral("Roll Paper"));
    choose(palette->pageSizePopUpButton(), QStringLiteral("Custom Width"));
    type(palette->sizeWidthText(), QStringLiteral("5"));
    EXPECT_EQ(palette->customSizeError(), QStringLiteral("The minimum roll width for this paper source is 10 in."));
}
