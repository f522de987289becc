#include "PrintPaletteTest.h"

#include "NotificationRecorder.h"

#include "editing/MVXCanvasNotifications.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"

#include "platform/UndoManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

const QStringList kP800Media{"# Epson - Fine Art", "Epson Velvet Fine Art", "# Epson - Photo", "Epson Premium Glossy",
                             "Epson Premium Luster", "# Hahnemuehle", "Hahnemühle Photo Rag"};

} // namespace

// Choosing a printer fills the media menu under its headings and picks the
// default media, its first quality and the source it prefers, written into
// the print info as one step.
TEST_F(PrintPaletteTest, ChoosingAPrinterFillsTheChain)
{
    printers.addP800();
    printers.addCanon();
    open();
    EXPECT_EQ(settings->selectedPrinter(), nullptr) << "the document names no printer";
    EXPECT_EQ(rows(palette->printerPopUp()), (QStringList{"Office Canon - Standard", "Studio P800 - Photo Black"}));
    EXPECT_EQ(palette->paperStockPopUp()->count(), 0);

    choose(palette->printerPopUp(), QStringLiteral("Studio P800 - Photo Black"));
    EXPECT_EQ(rows(palette->paperStockPopUp()), kP800Media);
    EXPECT_EQ(palette->paperStockPopUp()->currentText(), QStringLiteral("Epson Premium Glossy"));
    EXPECT_EQ(rows(palette->printQualityPopUp()), (QStringList{"Normal", "High"}));
    EXPECT_EQ(rows(palette->paperSourcePopUp()),
              (QStringList{"Front Manual & Fine Art", "Roll Paper", "Roll Paper (no cutter)", "Sheet Feeder"}));
    EXPECT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Glossy", "Normal", "manual"}));
    EXPECT_EQ(palette->pageSizePopUpButton()->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("Change Print Settings"));
    EXPECT_EQ(settings->selectedICCProfile(), printers.glossyProfile());
}

// Media, quality and source follow each other: a quality of the same name is
// kept, else the media's first; a source the quality cannot print on gives
// way to the printer's default; finest details go with a quality that has none.
TEST_F(PrintPaletteTest, MediaQualityAndSourceFollowEachOther)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("High"), QStringLiteral("roll"));
    open();
    ASSERT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Glossy", "High", "roll"}));
    QSignalSpy profiles(settings.get(), &MVXPrintSettings::selectedICCProfileChanged);
    palette->finestDetailsButton()->click();
    EXPECT_TRUE(info().printFinestDetailsValue());

    struct Step
    {
        const char *name;
        QComboBox *popUp;
        const char *choice;
        QStringList stored;
        bool finestEnabled;
    };
    const Step steps[] = {
        {"the same quality name on another media", palette->paperStockPopUp(), "Epson Premium Luster",
         {kStudio, "Epson Premium Luster", "High", "manual"}, false},
        {"another quality", palette->printQualityPopUp(), "Normal", {kStudio, "Epson Premium Luster", "Normal", "manual"},
         true},
        {"no quality of that name: the first, at the same place", palette->paperStockPopUp(), "Epson Velvet Fine Art",
         {kStudio, "Epson Velvet Fine Art", "Draft", "manual"}, true},
        {"a source the media takes", palette->paperSourcePopUp(), "Roll Paper",
         {kStudio, "Epson Velvet Fine Art", "Draft", "roll"}, true},
        {"a media that refuses the source", palette->paperStockPopUp(), "Hahnemühle Photo Rag",
         {kStudio, "Hahnemühle Photo Rag", "Normal", "roll-nocut"}, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        choose(step.popUp, QString::fromUtf8(step.choice));
        EXPECT_EQ(storedNames(), step.stored);
        EXPECT_EQ(palette->finestDetailsButton()->isEnabled(), step.finestEnabled);
    }
    // Luster at High allowed no finest details: the choice was cleared and stays so.
    EXPECT_FALSE(info().printFinestDetailsValue());
    EXPECT_FALSE(palette->finestDetailsButton()->isChecked());

    // A quality that the current source cannot print on.
    choose(palette->paperStockPopUp(), QStringLiteral("Epson Premium Luster"));
    choose(palette->paperSourcePopUp(), QStringLiteral("Roll Paper"));
    ASSERT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Luster", "Normal", "roll"}));
    choose(palette->printQualityPopUp(), QStringLiteral("High"));
    EXPECT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Luster", "High", "manual"}));
    EXPECT_GE(profiles.count(), 5);
    EXPECT_TRUE(settings->selectedICCProfile().isEmpty()) << "Luster has no profile";
}

// Between a roll and sheets the canvas is told once per switch; the height
// field is there for sheets only and the size menu speaks of roll widths.
TEST_F(PrintPaletteTest, SwitchingBetweenRollAndSheetsIsAnnounced)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("manual"));
    open();
    NotificationRecorder switches(MVXPrinterPaperSourceChangeNotification, model.document());
    // The height field's row.
    const QWidget *height = palette->sizeHeightText()->parentWidget();

    choose(palette->paperSourcePopUp(), QStringLiteral("Roll Paper"));
    ASSERT_EQ(switches.count(), 1);
    EXPECT_EQ(switches.last().userInfo.value(MVXPrinterRollPaperSelectedKey), QVariant(true));
    EXPECT_TRUE(settings->isRollPaperSelected());
    EXPECT_TRUE(height->isHidden());
    EXPECT_EQ(palette->pageSizeLabel()->text(), QStringLiteral("Roll Width:"));
    EXPECT_EQ(rows(palette->pageSizePopUpButton()),
              (QStringList{"25.40 cm (10.00 in)", "43.20 cm (17.01 in)", "---", "Custom Width"}));
    EXPECT_TRUE(model.document()->isRollPaper());

    choose(palette->paperSourcePopUp(), QStringLiteral("Sheet Feeder"));
    ASSERT_EQ(switches.count(), 2);
    EXPECT_EQ(switches.last().userInfo.value(MVXPrinterRollPaperSelectedKey), QVariant(false));
    EXPECT_FALSE(height->isHidden());
    EXPECT_EQ(palette->pageSizeLabel()->text(), QStringLiteral("Paper Size:"));
    EXPECT_EQ(palette->pageSizePopUpButton()->currentText(), QStringLiteral("A4"));

    choose(palette->paperSourcePopUp(), QStringLiteral("Front Manual & Fine Art"));
    EXPECT_EQ(switches.count(), 2) << "sheets to sheets";
}

// The printer list changes: the selected printer removed gives way to the
// first one left; with none left the document names no printer and keeps
// the rest; a printer added while none is selected is chosen.
TEST_F(PrintPaletteTest, FollowsThePrintersAsTheyComeAndGo)
{
    printers.addP800(QStringLiteral("Studio P800"), QStringLiteral("192.0.2.10"));
    const auto attic = printers.addP800(QStringLiteral("Attic P800"), QStringLiteral("192.0.2.11"));
    store(kStudio, QStringLiteral("Epson Premium Luster"), QStringLiteral("Normal"), QStringLiteral("sheet"));
    open();
    ASSERT_EQ(rows(palette->printerPopUp()), (QStringList{"Attic P800 - Photo Black", "Studio P800 - Photo Black"}));
    ASSERT_EQ(palette->printerPopUp()->currentText(), QStringLiteral("Studio P800 - Photo Black"));

    model.inStep([&] { printers.manager().removePrinterAt(0); });
    EXPECT_EQ(settings->selectedPrinter(), attic);
    EXPECT_EQ(rows(palette->printerPopUp()), QStringList{"Attic P800 - Photo Black"});
    EXPECT_EQ(info().printerName(), attic->printingQueueName());
    EXPECT_EQ(info().printMedia(), QStringLiteral("Epson Premium Luster")) << "the new printer has it too";

    model.inStep([&] { printers.manager().removePrinterAt(0); });
    EXPECT_EQ(settings->selectedPrinter(), nullptr);
    EXPECT_EQ(settings->selectedMedia(), nullptr);
    EXPECT_EQ(settings->selectedPaperSource(), nullptr);
    EXPECT_EQ(palette->paperStockPopUp()->count(), 0);
    EXPECT_TRUE(info().printerName().isEmpty());
    EXPECT_EQ(storedNames().mid(1), (QStringList{"Epson Premium Luster", "Normal", "manual"}));
    EXPECT_EQ(settings->selectedICCProfile(), QByteArray());

    const std::shared_ptr<MVXPrinter> added = printers.addP800(QStringLiteral("New P800"), QStringLiteral("192.0.2.12"));
    EXPECT_EQ(settings->selectedPrinter(), added);
    EXPECT_EQ(palette->printerPopUp()->currentText(), QStringLiteral("New P800 - Photo Black"));
    EXPECT_EQ(info().printerName(), added->printingQueueName());
}

// A printer without media for its ink set and sources without sizes leave
// the later choices empty and the stored names as they are.
TEST_F(PrintPaletteTest, AnEmptyChoiceLeavesTheStoredNames)
{
    printers.addP800();
    printers.addCanon();
    printers.canonModel().media = {std::make_shared<FixedMedia>(QStringLiteral("Matte"), true, QStringLiteral("MK"))};
    printers.canonModel().sources = {
        MVXPaperSource::paperSourceWithDictionary({{"name", "cassette"}, {"type", "sheet"}})};
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("sheet"));
    {
        const store::UndoRegistrationBlocker noUndo(&model.context());
        info().setPrintBorderlessValue(true);
    }
    open();
    const QSizeF pageSize = model.document()->pageSize();

    choose(palette->printerPopUp(), QStringLiteral("Office Canon - Standard"));
    EXPECT_EQ(settings->selectedMedia(), nullptr);
    EXPECT_EQ(settings->selectedQuality(), nullptr);
    EXPECT_EQ(settings->selectedPaperSource()->name(), QStringLiteral("cassette"));
    // No sizes; borderless printing is not possible without a media, so the custom size is offered.
    EXPECT_EQ(rows(palette->pageSizePopUpButton()), QStringList{QStringLiteral("Custom Size")});
    EXPECT_TRUE(settings->isSelectedPageSizeCustom());
    EXPECT_FALSE(palette->finestDetailsButton()->isEnabled());
    EXPECT_TRUE(settings->selectedICCProfile().isEmpty());
    EXPECT_EQ(storedNames(), (QStringList{"Folvio_zAV5100_IP_192.0.2.20", "Epson Premium Glossy", "Normal", "cassette"}));
    EXPECT_EQ(model.document()->pageSize(), pageSize);
}

// Media lists rebuilt elsewhere reach the palette once the printers have
// theirs: a media taken away from the printer gives way to the default.
TEST_F(PrintPaletteTest, RebuiltMediaListsAreFollowed)
{
    const auto studio = printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("High"), QStringLiteral("sheet"));
    open();
    const std::shared_ptr<MVXPrintMedia> before = settings->selectedMedia();

    MVXPrinter::reloadMediaTypes();
    EXPECT_NE(settings->selectedMedia(), before) << "the printer's media were made again";
    EXPECT_EQ(settings->selectedMedia()->mediaName(), QStringLiteral("Epson Premium Glossy"));
    EXPECT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Glossy", "High", "sheet"}));
    EXPECT_FALSE(model.undoManager().canUndo());

    printers.defaults().setValue(MVXPrinter::DisabledPrintMediaKey,
                                 QVariantMap{{studio->printingQueueName(), QStringList{"EPGL"}}});
    model.inStep([] { MVXPrinter::reloadMediaTypes(); });
    EXPECT_FALSE(rows(palette->paperStockPopUp()).contains("Epson Premium Glossy"));
    EXPECT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Luster", "High", "sheet"}));
}

// Undo and redo restore the print info; the palette follows it there and
// writes nothing of its own, so no step is added or renamed.
TEST_F(PrintPaletteTest, UndoAndRedoBringThePaletteBack)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("sheet"));
    open();
    choose(palette->paperStockPopUp(), QStringLiteral("Epson Premium Luster"));
    choose(palette->paperSourcePopUp(), QStringLiteral("Roll Paper"));
    ASSERT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Luster", "Normal", "roll"}));
    ASSERT_TRUE(model.document()->isRollPaper());
    NotificationRecorder switches(MVXPrinterPaperSourceChangeNotification, model.document());
    platform::UndoManager &undo = model.undoManager();

    const auto shown = [&] {
        return QStringList{palette->paperStockPopUp()->currentText(), palette->printQualityPopUp()->currentText(),
                           palette->paperSourcePopUp()->currentText(), palette->pageSizePopUpButton()->currentText()};
    };
    undo.undo();
    EXPECT_EQ(shown(), (QStringList{"Epson Premium Luster", "Normal", "Sheet Feeder", "A4"}));
    EXPECT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Luster", "Normal", "sheet"}));
    EXPECT_FALSE(model.document()->isRollPaper());
    ASSERT_EQ(switches.count(), 1);
    EXPECT_EQ(switches.last().userInfo.value(MVXPrinterRollPaperSelectedKey), QVariant(false));

    undo.undo();
    EXPECT_EQ(shown(), (QStringList{"Epson Premium Glossy", "Normal", "Sheet Feeder", "A4"}));
    EXPECT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Glossy", "Normal", "sheet"}));
    EXPECT_FALSE(undo.canUndo()) << "nothing was written while undoing";
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Change Print Settings"));

    undo.redo();
    undo.redo();
    EXPECT_EQ(shown(), (QStringList{"Epson Premium Luster", "Normal", "Roll Paper", "Custom Width"}));
    EXPECT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Luster", "Normal", "roll"}));
    EXPECT_TRUE(model.document()->isRollPaper());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Print Settings"));
}
