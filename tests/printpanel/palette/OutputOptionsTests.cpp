#include "PrintPaletteTest.h"

#include "layout/geometry/MVXPageSize.h"

#include "platform/UndoManager.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>

namespace {

const QString kChangePrintSettings = QStringLiteral("Change Print Settings");

// The P800 with Premium Glossy at Normal on `source`, stored before the palette opens.
class OutputOptionsTest : public PrintPaletteTest
{
protected:
    void openOn(const QString &source)
    {
        configureP800(source);
        open();
    }
    void configureP800(const QString &source)
    {
        printers.addP800();
        store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), source);
    }
    // Writes print-info values as no undo step, as a stored document holds them.
    void storeOptions(const std::function<void(MVXPrintInfo &)> &write)
    {
        const store::UndoRegistrationBlocker noUndo(&model.context());
        write(info());
    }
    // The user clicks `button` (a check box or a radio button) as one step.
    void click(QAbstractButton *button)
    {
        model.inStep([&] { button->click(); });
    }
    // The user enters `value` into `field` as one step.
    void enter(QSpinBox *field, int value)
    {
        model.inStep([&] { field->setValue(value); });
    }
    int shownIntent() const { return palette->renderingIntentPopUp()->currentData().toInt(); }
};

} // namespace

// Black-point compensation is the intent's bit of the flags. Perceptual is
// always compensated and absolute colorimetric never, and the box then
// cannot be changed; the flags change only when the box does.
TEST_F(OutputOptionsTest, BlackPointCompensationFollowsTheIntent)
{
    storeOptions([](MVXPrintInfo &info) {
        info.setBlackPointFlagsValue(0);
        info.setRenderingIntentValue(2);
    });
    openOn(QStringLiteral("sheet"));
    ASSERT_EQ(shownIntent(), 2);
    QCheckBox *box = palette->blackPointCheckmark();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());

    click(box);
    EXPECT_EQ(info().blackPointFlagsValue(), 4);
    EXPECT_EQ(model.undoManager().undoActionName(), kChangePrintSettings);

    const struct
    {
        const char *intent;
        int tag;
        bool ticked;
        bool enabled;
    } steps[] = {
        {"Perceptual", 3, true, false},
        {"Absolute Colorimetric", 1, false, false},
        {"Relative Colorimetric", 2, true, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.intent);
        choose(palette->renderingIntentPopUp(), QString::fromLatin1(step.intent));
        EXPECT_EQ(info().renderingIntentValue(), step.tag);
        EXPECT_EQ(settings->outputOptions().renderingIntent(), step.tag);
        EXPECT_EQ(box->isChecked(), step.ticked);
        EXPECT_EQ(box->isEnabled(), step.enabled);
        EXPECT_EQ(info().effectiveBlackPointCompensation(), step.ticked) << "what is shown is what prints";
        EXPECT_EQ(info().blackPointFlagsValue(), 4);
        EXPECT_EQ(model.undoManager().undoActionName(), kChangePrintSettings);
    }
}

// The default intent 0 and values that name no intent (a damaged document)
// show and count as perceptual, and the document stays as it was.
TEST_F(OutputOptionsTest, AStoredIntentOutsideTheFourIsPerceptual)
{
    configureP800(QStringLiteral("sheet"));
    for (const qint16 stored : {qint16(0), qint16(9), qint16(-2)}) {
        SCOPED_TRACE(stored);
        storeOptions([stored](MVXPrintInfo &info) { info.setRenderingIntentValue(stored); });
        open();
        EXPECT_EQ(shownIntent(), 3);
        EXPECT_EQ(settings->outputOptions().renderingIntent(), 3);
        EXPECT_TRUE(palette->blackPointCheckmark()->isChecked());
        EXPECT_FALSE(palette->blackPointCheckmark()->isEnabled());
        EXPECT_TRUE(info().effectiveBlackPointCompensation()) << "what is shown is what prints";
        EXPECT_EQ(info().renderingIntentValue(), stored);
        EXPECT_FALSE(model.undoManager().canUndo());
        palette.reset();
    }
}

// Crop marks on takes the pop-up's mode; another mode is written as it is
// chosen; off writes 0 and the pop-up cannot be used.
TEST_F(OutputOptionsTest, CropMarksTakeThePopUpsMode)
{
    openOn(QStringLiteral("sheet"));
    QButtonGroup *matrix = palette->cropMarksMatrix();
    QComboBox *modes = palette->cropMarksPopUp();
    ASSERT_EQ(matrix->checkedId(), 0);
    EXPECT_FALSE(modes->isEnabled());

    click(matrix->button(1));
    EXPECT_EQ(info().cropMarkModeValue(), modes->currentData().toInt());
    EXPECT_TRUE(modes->isEnabled());
    EXPECT_EQ(model.undoManager().undoActionName(), kChangePrintSettings);

    choose(modes, QStringLiteral("Dashed Outlines"));
    EXPECT_EQ(info().cropMarkModeValue(), 3);
    EXPECT_EQ(model.document()->cropMarkMode(), 3);

    click(matrix->button(0));
    EXPECT_EQ(info().cropMarkModeValue(), 0);
    EXPECT_FALSE(modes->isEnabled());

    // A mode written elsewhere (undo) is shown.
    model.undoManager().undo();
    EXPECT_EQ(matrix->checkedId(), 1);
    EXPECT_EQ(modes->currentData().toInt(), 3);
    EXPECT_TRUE(modes->isEnabled());
}

// Borderless is offered where the source, the page size and the media allow
// it. A source without it turns it off in the print info and brings the
// custom size back; a source with it again leaves it off.
TEST_F(OutputOptionsTest, BorderlessFollowsWhatTheSelectionAllows)
{
    openOn(QStringLiteral("roll"));
    QCheckBox *box = palette->borderlessPrintingButton();
    ASSERT_TRUE(box->isEnabled());
    ASSERT_TRUE(rows(palette->pageSizePopUpButton()).contains(QStringLiteral("Custom Width")));

    click(box);
    EXPECT_TRUE(info().printBorderlessValue());
    EXPECT_TRUE(settings->printBorderless());
    EXPECT_FALSE(rows(palette->pageSizePopUpButton()).contains(QStringLiteral("Custom Width")));
    EXPECT_EQ(model.undoManager().undoActionName(), kChangePrintSettings);

    choose(palette->paperSourcePopUp(), QStringLiteral("Sheet Feeder"));
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(info().printBorderlessValue());
    EXPECT_TRUE(rows(palette->pageSizePopUpButton()).contains(QStringLiteral("Custom Size")));

    choose(palette->paperSourcePopUp(), QStringLiteral("Roll Paper"));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(info().printBorderlessValue());
    EXPECT_FALSE(settings->printBorderless());

    // A page size of the IVEC language says for itself.
    const struct
    {
        const char *name;
        double width;
        QVariantMap ivec;
        bool enabled;
    } sizes[] = {
        {"IVEC_Borderless NO", 300, {{"IVEC", 7}, {"IVEC_Borderless", 0}}, false},
        {"IVEC_Borderless YES", 310, {{"IVEC", 7}, {"IVEC_Borderless", 1}}, true},
        {"no IVEC values", 320, {}, true},
    };
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        QVariantMap entry{{"name", QString::fromLatin1(size.name)}, {"width", size.width}, {"height", 400.0},
                          {"region", "iso"}};
        entry.insert(size.ivec);
        settings->setSelectedPageSize(MVXPageSize::initWithDictionary(entry));
        EXPECT_EQ(settings->borderlessEnabled(), size.enabled);
        EXPECT_EQ(box->isEnabled(), size.enabled);
    }
}

// Copies and pages are written as entered, each a named step; stored values
// below 1 (a damaged document) count as 1 and are left as they are.
TEST_F(OutputOptionsTest, CopiesAndPagesBelowOneCountAsOne)
{
    storeOptions([](MVXPrintInfo &info) {
        info.setNumberOfCopiesValue(0);
        info.setPagesAllValue(false);
        info.setPagesFromValue(-1);
        info.setPagesToValue(0);
    });
    openOn(QStringLiteral("sheet"));
    EXPECT_EQ(settings->outputOptions().numberOfCopies(), 1);
    EXPECT_EQ(palette->copiesField()->value(), 1);
    EXPECT_EQ(settings->outputOptions().pagesFrom(), 1);
    EXPECT_EQ(settings->outputOptions().pagesTo(), 1);
    EXPECT_EQ(palette->pagesMatrix()->checkedId(), 1);
    EXPECT_EQ(info().numberOfCopiesValue(), 0);
    EXPECT_FALSE(model.undoManager().canUndo());

    enter(palette->copiesField(), 3);
    EXPECT_EQ(info().numberOfCopiesValue(), 3);
    EXPECT_EQ(model.undoManager().undoActionName(), kChangePrintSettings);
}

// Entered pages stay within the document: a first page beyond it becomes the
// last page and raises the last one, a last page below the first becomes
// the first; entering a page chooses the range, which undo takes back.
TEST_F(OutputOptionsTest, EnteredPagesStayWithinTheDocument)
{
    // The printer's margins lay the document out again: the pages come after.
    openOn(QStringLiteral("sheet"));
    model.page(9);
    ASSERT_EQ(model.document()->numberOfPages(), 10);
    ASSERT_EQ(settings->outputOptions().pagesMatrixSelectionIndex(), 0);

    enter(palette->pagesFromField(), 25);
    EXPECT_EQ(palette->pagesFromField()->value(), 10);
    EXPECT_EQ(palette->pagesToField()->value(), 10);
    EXPECT_EQ(palette->pagesMatrix()->checkedId(), 1);
    EXPECT_EQ(info().pagesFromValue(), 10);
    EXPECT_EQ(info().pagesToValue(), 10);
    EXPECT_FALSE(info().pagesAllValue());
    EXPECT_EQ(model.undoManager().undoActionName(), kChangePrintSettings);

    model.undoManager().undo();
    EXPECT_TRUE(info().pagesAllValue());
    EXPECT_EQ(settings->outputOptions().pagesMatrixSelectionIndex(), 0);
    EXPECT_EQ(palette->pagesMatrix()->checkedId(), 0);
    EXPECT_EQ(palette->pagesFromField()->value(), 1);

    enter(palette->pagesFromField(), 5);
    enter(palette->pagesToField(), 3);
    EXPECT_EQ(info().pagesToValue(), 5);
    EXPECT_EQ(palette->pagesToField()->value(), 5);

    click(palette->pagesMatrix()->button(0));
    EXPECT_TRUE(info().pagesAllValue());
    model.undoManager().undo();
    EXPECT_EQ(palette->pagesMatrix()->checkedId(), 1);
}
