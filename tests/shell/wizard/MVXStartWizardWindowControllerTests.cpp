/*
 * Walks the start assistant through its steps (printer, media, quality, paper source and size) and
 * checks which step becomes active, what each row offers and what is handed over and stored at the
 * end. The fixture supplies the printers, their defaults, the application's commands and the
 * helpers that click tiles and pick menu items; open() makes the wizard the other calls work on.
 * Each choice fills the rows after it, and a change further up can empty them again. Create is
 * enabled once the chain is complete down to the size.
 */
#include "StartWizardTest.h"

#include "printers/manager/MVXPrinter.h"
#include "shell/wizard/MVXStartWizardButtonCell.h"
#include "shell/wizard/MVXWizardSizeModel.h"

#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVariantAnimation>

using Step = MVXStartWizardWindowController::Step;

namespace {

// The names as the menus show them, which are also what chosenMediaName() answers and the last
// settings store. The list of switched-off media uses short codes instead: EPGL for kGlossy, HPR
// for kPhotoRag.
const QString kGlossy = QStringLiteral("Epson Premium Glossy");
const QString kLuster = QStringLiteral("Epson Premium Luster");
const QString kPhotoRag = QStringLiteral("Hahnemühle Photo Rag");

} // namespace

TEST_F(StartWizardTest, WithOnePrinterItIsChosenAndThePrintOnStepIsActive)
{
    const auto printer = printers.addP800();
    open();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Start Assistant"));
    // Nobody clicked: a lone printer is taken by itself, and the wizard moves on to the media. The
    // printer is known by its queue name.
    EXPECT_EQ(wizard->chosenPrinterName(), printer->printingQueueName());
    EXPECT_EQ(wizard->printToCollection()->activeItem(), 0);
    EXPECT_EQ(wizard->activeStep(), Step::PrintOn);
    EXPECT_TRUE(wizard->stepButton(Step::PrintOn)->isActive());
    EXPECT_FALSE(wizard->stepButton(Step::PrintTo)->isActive());
    // With a printer the row shows the makers it has media for, not the three placeholders shown
    // without one.
    EXPECT_EQ(captions(wizard->printOnCollection()), (QStringList{"Epson", "Hahnemuehle"}));
    EXPECT_EQ(enabled(wizard->printOnCollection()), (QList<bool>{true, true}));
    // -1 stands for no active tile. A maker becomes active only when one of its media is chosen.
    EXPECT_EQ(wizard->printOnCollection()->activeItem(), -1);
    EXPECT_TRUE(wizard->mediaManagerButton()->isEnabled());
    EXPECT_FALSE(wizard->createButton()->isEnabled());
    // The media pop-up of a maker lists its media under their groups.
    EXPECT_EQ(items(wizard->mediaPopUp(0)),
              (QStringList{"Fine Art", "Epson Archival Matte", "Epson Velvet Fine Art", "Photo", kGlossy, kLuster}));
    // A group heading is an item of the menu too, so it has to be disabled to keep it from being
    // chosen as a media.
    EXPECT_FALSE(item(wizard->mediaPopUp(0)->popUpMenu(), QStringLiteral("Photo"))->isEnabled());
}

TEST_F(StartWizardTest, WithoutAPrinterEveryRowShowsItsPlaceholdersByUnit)
{
    open();
    EXPECT_EQ(wizard->activeStep(), Step::PrintTo);
    EXPECT_EQ(wizard->printToCollection()->count(), 0);
    // Placeholders fill the row so that it is not empty; all of them are disabled.
    EXPECT_EQ(captions(wizard->printOnCollection()), (QStringList{"Epson", "Canson", "Tecco"}));
    EXPECT_EQ(enabled(wizard->printOnCollection()), (QList<bool>{false, false, false}));
    EXPECT_FALSE(wizard->mediaPopUp(0)->isEnabled());
    EXPECT_EQ(captions(wizard->qualityCollection()), (QStringList{"Draft", "Normal", "High"}));
    EXPECT_EQ(enabled(wizard->qualityCollection()), (QList<bool>{false, false, false}));
    // While no source is chosen, the row in use is the one for cut sheets.
    EXPECT_EQ(wizard->sizeCollection(), wizard->sizeCollectionCut());
    EXPECT_EQ(enabled(wizard->sizeCollection()), (QList<bool>{false, false, false}));
    EXPECT_FALSE(wizard->sourcesPopup()->isEnabled());
    EXPECT_FALSE(wizard->sizesPopup()->isEnabled());
    EXPECT_FALSE(wizard->finestDetailsButton()->isEnabled());
    EXPECT_FALSE(wizard->mediaManagerButton()->isEnabled());
    EXPECT_FALSE(wizard->createButton()->isEnabled());

    const struct
    {
        int unit;
        QStringList sizes;
    } units[] = {
        {MVXMeasurementUtils::Centimeters, {"A4", "A3", "A2"}},
        {MVXMeasurementUtils::Inches, {"8x10", "11x14", "16x20"}},
        {MVXMeasurementUtils::Centimeters, {"A4", "A3", "A2"}},
    };
    // The wizard stays open while the unit changes, so its row must follow the change. Centimetres
    // come twice to check the way back from inches too, which also leaves the shared instance on
    // centimetres.
    for (const auto &unit : units) {
        SCOPED_TRACE(unit.unit);
        MVXMeasurementUtils::instance()->setMeasurementToUse(unit.unit);
        EXPECT_EQ(captions(wizard->sizeCollection()), unit.sizes);
    }
    // A click on a placeholder chooses nothing.
    clickTile(wizard->qualityCollection(), 0);
    // Disabled tiles must take no click; a placeholder accepted here would put a quality into the
    // choice that belongs to no media.
    EXPECT_TRUE(wizard->chosenQualityName().isEmpty());
}

TEST_F(StartWizardTest, AMediaWithOneQualityGetsItAndTheSourcesItAllows)
{
    printers.addP800();
    open();
    chooseMedia(kPhotoRag);
    EXPECT_EQ(wizard->chosenMediaName(), kPhotoRag);
    EXPECT_EQ(wizard->printOnCollection()->activeItem(), 1);
    EXPECT_EQ(wizard->mediaPopUp(1)->text(), kPhotoRag);
    // The media has a single quality, which is chosen without a click. That is why the active step
    // goes from the media straight to the source.
    EXPECT_EQ(captions(wizard->qualityCollection()), QStringList{"Normal"});
    EXPECT_EQ(wizard->chosenQualityName(), QStringLiteral("Normal"));
    EXPECT_EQ(wizard->qualityCollection()->activeItem(), 0);
    EXPECT_EQ(wizard->activeStep(), Step::Source);
    EXPECT_TRUE(wizard->sourcesPopup()->isEnabled());
    // The sources depend on the media too: here the roll is offered without the cutter, while
    // Premium Glossy lists a plain "Roll Paper".
    EXPECT_EQ(items(wizard->sourcesPopup()), (QStringList{"Roll Paper (no cutter)", "Sheet Feeder"}));
    // The printer keeps the media as the one chosen last.
    EXPECT_EQ(printers.manager().configuredPrinters().first()->lastSelectedMediaName(), kPhotoRag);
}

// The printer's names are shown as they stand: "&" is no shortcut mark.
TEST_F(StartWizardTest, APaperSourcesNameShowsAsItStands)
{
    printers.addP800();
    open();
    chooseMedia(QStringLiteral("Epson Premium Glossy"));
    // Premium Glossy has more than one quality and takes none by itself; the sources cannot be
    // used before this click.
    clickTile(wizard->qualityCollection(), 0);
    const QString manual = QStringLiteral("Front Manual & Fine Art");
    ASSERT_TRUE(items(wizard->sourcesPopup()).contains(manual)) << qPrintable(items(wizard->sourcesPopup()).join(", "));
    choose(wizard->sourcesPopup(), manual);
    // The comparison is with what the user sees, since the button's raw text may carry "&" marks
    // that Qt reads and does not show.
    EXPECT_EQ(shown(wizard->sourcesPopup()->text()), manual);
}

TEST_F(StartWizardTest, ARollSourceShowsTheRollWidthsAndSheetsTheirSizesByRegion)
{
    printers.addP800();
    open();
    chooseMedia(kGlossy);
    // Unlike the Photo Rag, this media stops at the quality because there is a choice to make.
    EXPECT_EQ(wizard->activeStep(), Step::Quality);
    clickTileCaptioned(wizard->qualityCollection(), QStringLiteral("Normal"));
    EXPECT_EQ(wizard->activeStep(), Step::Source);
    choose(wizard->sourcesPopup(), QStringLiteral("Roll Paper"));
    EXPECT_EQ(wizard->activeStep(), Step::Size);
    // sizeCollection() answers whichever of the two rows is in use, so it changes with the source.
    // Exactly one of them may be visible.
    EXPECT_EQ(wizard->sizeCollection(), wizard->sizeCollectionRoll());
    EXPECT_FALSE(wizard->sizeCollectionRoll()->isHidden());
    EXPECT_TRUE(wizard->sizeCollectionCut()->isHidden());
    // The tiles show only part of what is on offer: one roll width has a tile, while the menu
    // holds both.
    EXPECT_EQ(captions(wizard->sizeCollection()), QStringList{"10\""});
    EXPECT_EQ(items(wizard->sizesPopup()).size(), 2) << "both roll widths are in the menu";

    choose(wizard->sourcesPopup(), QStringLiteral("Sheet Feeder"));
    EXPECT_EQ(wizard->sizeCollection(), wizard->sizeCollectionCut());
    EXPECT_TRUE(wizard->sizeCollectionRoll()->isHidden());
    EXPECT_EQ(captions(wizard->sizeCollection()), (QStringList{"A4", "A3", "A2"}));
    // Separators appear in this list as "-". One at either end would set nothing apart, so the
    // first and the last entry must be sizes.
    const QStringList sizes = items(wizard->sizesPopup());
    EXPECT_TRUE(sizes.contains(QStringLiteral("-"))) << "regions are set apart";
    EXPECT_NE(sizes.first(), QStringLiteral("-"));
    EXPECT_NE(sizes.last(), QStringLiteral("-"));
    EXPECT_FALSE(sizes.contains(QStringLiteral("-") + QStringLiteral("-")));
}

TEST_F(StartWizardTest, ASizeFromTheMenuMarksItsTileOrNone)
{
    printers.addP800();
    open();
    chooseMedia(kGlossy);
    clickTileCaptioned(wizard->qualityCollection(), QStringLiteral("High"));
    choose(wizard->sourcesPopup(), QStringLiteral("Sheet Feeder"));
    // Printer, media, quality and source are chosen, and the size alone still holds Create back.
    EXPECT_FALSE(wizard->createButton()->isEnabled());

    choose(wizard->sizesPopup(), QStringLiteral("A3"));
    EXPECT_EQ(wizard->chosenSizeName(), QStringLiteral("A3"));
    // The tiles are A4, A3 and A2, so A3 is tile 1.
    EXPECT_EQ(wizard->sizeCollection()->activeItem(), 1);
    EXPECT_EQ(wizard->sizesPopup()->text(), QStringLiteral("A3"));
    EXPECT_TRUE(wizard->createButton()->isEnabled());

    choose(wizard->sizesPopup(), QStringLiteral("A5"));
    EXPECT_EQ(wizard->chosenSizeName(), QStringLiteral("A5"));
    // A5 has no tile, so the mark left by A3 must go. The size counts all the same, and Create
    // stays enabled.
    EXPECT_EQ(wizard->sizeCollection()->activeItem(), -1);
    EXPECT_TRUE(wizard->createButton()->isEnabled());

    // A tile chooses its size and leaves the menu on its first item.
    clickTileCaptioned(wizard->sizeCollection(), QStringLiteral("A4"));
    EXPECT_EQ(wizard->chosenSizeName(), QStringLiteral("A4"));
    EXPECT_EQ(wizard->sizeCollection()->activeItem(), 0);
}

TEST_F(StartWizardTest, AnotherPrinterWithoutTheMediaClearsTheChoicesAndTheFirstBringsThemBack)
{
    // Studio is added first and so gets tile 0, Office tile 1; the clicks below rely on this
    // order.
    const auto studio = printers.addP800();
    const auto office = printers.addP800(QStringLiteral("Office P800"), QStringLiteral("192.0.2.11"));
    // The office printer has Premium Glossy switched off.
    printers.defaults().setValue(MVXPrinter::DisabledPrintMediaKey,
                                 QVariantMap{{office->printingQueueName(), QStringList{"EPGL"}}});
    open();
    // With two printers none is chosen by itself, so the wizard waits at its first step.
    EXPECT_TRUE(wizard->chosenPrinterName().isEmpty());
    EXPECT_EQ(wizard->activeStep(), Step::PrintTo);
    clickTile(wizard->printToCollection(), 0);
    chooseMedia(kGlossy);
    clickTileCaptioned(wizard->qualityCollection(), QStringLiteral("High"));
    choose(wizard->sourcesPopup(), QStringLiteral("Sheet Feeder"));
    choose(wizard->sizesPopup(), QStringLiteral("A4"));
    ASSERT_TRUE(wizard->createButton()->isEnabled());

    // Office does not offer the chosen media, and quality, source and size hang on the media, so
    // all four choices fall away together.
    clickTile(wizard->printToCollection(), 1);
    EXPECT_EQ(wizard->chosenPrinterName(), office->printingQueueName());
    EXPECT_EQ(wizard->printToCollection()->activeItem(), 1);
    EXPECT_EQ(wizard->activeStep(), Step::PrintOn);
    EXPECT_EQ(wizard->printOnCollection()->activeItem(), -1);
    EXPECT_EQ(enabled(wizard->qualityCollection()), (QList<bool>{false, false, false}));
    EXPECT_FALSE(wizard->sourcesPopup()->isEnabled());
    EXPECT_FALSE(wizard->createButton()->isEnabled());

    // One click brings everything back, so the earlier choices have to be kept while Office shows
    // none of them. Quality 1 is the "High" and size 0 the "A4" chosen above.
    clickTile(wizard->printToCollection(), 0);
    EXPECT_EQ(wizard->chosenPrinterName(), studio->printingQueueName());
    EXPECT_EQ(wizard->printOnCollection()->activeItem(), 0);
    EXPECT_EQ(wizard->qualityCollection()->activeItem(), 1);
    EXPECT_EQ(wizard->sourcesPopup()->text(), QStringLiteral("Sheet Feeder"));
    EXPECT_EQ(wizard->sizeCollection()->activeItem(), 0);
    EXPECT_EQ(wizard->activeStep(), Step::Size);
    EXPECT_TRUE(wizard->createButton()->isEnabled());
}

TEST_F(StartWizardTest, AClickOnAPaperMakersPictureChoosesNothing)
{
    printers.addP800();
    open();
    // Tile 1 is Hahnemuehle. The tile names a maker and not a media, so only the pop-up beneath it
    // can make the choice.
    clickTile(wizard->printOnCollection(), 1);
    EXPECT_TRUE(wizard->chosenMediaName().isEmpty());
    EXPECT_EQ(wizard->printOnCollection()->activeItem(), -1);
    EXPECT_EQ(wizard->activeStep(), Step::PrintOn);
}

// A quality without finest details leaves the box ticked, as the user's
// wish, but Create hands over finest details only where the quality allows them.
TEST_F(StartWizardTest, CreateHandsOverTheChoicesAndKeepsThemAsTheLastSettings)
{
    const auto printer = printers.addP800();
    open();
    chooseMedia(kLuster);
    // The order of the two qualities matters: Normal allows finest details, so the box can be
    // ticked, and High then disables it with the tick still in place.
    clickTileCaptioned(wizard->qualityCollection(), QStringLiteral("Normal"));
    EXPECT_TRUE(wizard->finestDetailsButton()->isEnabled());
    wizard->finestDetailsButton()->setChecked(true);
    clickTileCaptioned(wizard->qualityCollection(), QStringLiteral("High"));
    EXPECT_FALSE(wizard->finestDetailsButton()->isEnabled());
    EXPECT_TRUE(wizard->finestDetailsButton()->isChecked());
    choose(wizard->sourcesPopup(), QStringLiteral("Sheet Feeder"));
    clickTileCaptioned(wizard->sizeCollection(), QStringLiteral("A4"));
    QTest::mouseClick(wizard->createButton(), Qt::LeftButton);

    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->dialogResult(), MVXStartWizard::DialogCreated);
    // The answer joins the tick with what the quality allows: ticked, but High has no finest
    // details, so false. The stored settings below keep the tick itself, true, so it is still
    // there for a quality that can use it.
    EXPECT_FALSE(wizard->finestDetails());
    // In points: A4 is 210 x 297 mm, and 210 / 25.4 * 72 = 595.28, 297 / 25.4 * 72 = 841.89.
    EXPECT_NEAR(wizard->chosenPaperSize().width(), 595.3, 0.1);
    EXPECT_NEAR(wizard->chosenPaperSize().height(), 841.9, 0.1);
    // The source is stored as "sheet" and not under the menu's "Sheet Feeder", and the printer
    // under its queue name. Renaming a key or a value here would make settings stored earlier
    // match nothing.
    const QVariantMap expected{{"printer", printer->printingQueueName()},
                               {"media", kLuster},
                               {"quality", "High"},
                               {"source", "sheet"},
                               {"size", "A4"},
                               {"finestDetails", true}};
    EXPECT_EQ(printers.defaults().value(MVXWizardChoice::LastSettingsKey).toMap(), expected);

    // The next wizard starts afresh and takes them back on request.
    open();
    EXPECT_TRUE(wizard->chosenMediaName().isEmpty());
    EXPECT_FALSE(wizard->finestDetailsButton()->isChecked());
    // Loading has to go in the order of the steps, as each list depends on the choice before it;
    // size and Create show that the chain was followed to its end.
    QTest::mouseClick(wizard->loadLastSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(wizard->chosenMediaName(), kLuster);
    EXPECT_EQ(wizard->sizeCollection()->activeItem(), 0);
    EXPECT_TRUE(wizard->finestDetailsButton()->isChecked());
    EXPECT_TRUE(wizard->createButton()->isEnabled());
}

TEST_F(StartWizardTest, CancellingStoresNothing)
{
    printers.addP800();
    open();
    chooseMedia(kPhotoRag);
    // The single quality was chosen with the media, so only the size is left open when the wizard
    // is cancelled.
    choose(wizard->sourcesPopup(), QStringLiteral("Sheet Feeder"));
    QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->dialogResult(), MVXStartWizard::DialogCancelled);
    // Asked is whether the key exists at all: an empty map written on cancelling would fail here
    // as well.
    EXPECT_FALSE(printers.defaults().hasStoredValue(MVXWizardChoice::LastSettingsKey));
}

// The settings file may have been edited by hand: what is no name matches
// nothing, and a name of nothing the lists hold leaves its step open.
TEST_F(StartWizardTest, EditedLastSettingsOnlyMatchWhatTheListsHold)
{
    const auto printer = printers.addP800();
    // The second printer keeps the wizard from choosing one by itself, so the printer found chosen
    // below can only have come from the stored settings.
    printers.addP800(QStringLiteral("Office P800"), QStringLiteral("192.0.2.11"));
    // The media is a list that holds a valid name, which must not be unwrapped into a match.
    // "Normal" is a real quality but has no media to belong to, and "yes" is text where a bool is
    // stored.
    printers.defaults().setValue(MVXWizardChoice::LastSettingsKey,
                                 QVariantMap{{"printer", printer->printingQueueName()},
                                             {"media", QVariantList{kGlossy}},
                                             {"quality", "Normal"},
                                             {"finestDetails", "yes"}});
    open();
    wizard->loadLastSettings();
    EXPECT_EQ(wizard->chosenPrinterName(), printer->printingQueueName());
    // The printer still matched, so loading goes as far as it can and leaves the wizard at the
    // first step without a match.
    EXPECT_TRUE(wizard->chosenMediaName().isEmpty());
    EXPECT_EQ(wizard->activeStep(), Step::PrintOn);
    EXPECT_FALSE(wizard->createButton()->isEnabled());

    // Now the whole value is no map. Nothing can be read from it, and the printer chosen before
    // stays.
    printers.defaults().setValue(MVXWizardChoice::LastSettingsKey, QStringLiteral("garbage"));
    wizard->loadLastSettings();
    EXPECT_EQ(wizard->chosenPrinterName(), printer->printingQueueName());
}

TEST_F(StartWizardTest, FollowsPrintersAddedAndMediaSwitchedOff)
{
    open();
    EXPECT_EQ(wizard->activeStep(), Step::PrintTo);
    // Added while the wizard is open: as the only printer it is chosen at once, just as if it had
    // been there from the start.
    const auto printer = printers.addP800();
    EXPECT_EQ(wizard->chosenPrinterName(), printer->printingQueueName());
    EXPECT_EQ(wizard->activeStep(), Step::PrintOn);
    chooseMedia(kPhotoRag);
    EXPECT_EQ(wizard->activeStep(), Step::Source);

    printers.defaults().setValue(MVXPrinter::DisabledPrintMediaKey,
                                 QVariantMap{{printer->printingQueueName(), QStringList{"HPR"}}});
    // The list of switched-off media is written first, then reloaded; the other way round the
    // reload would still find the old one.
    MVXPrinter::reloadMediaTypes();
    // The Photo Rag was the only Hahnemühle media on offer, so its maker leaves the row too. The
    // chosen media is gone with it, which takes the wizard back from the source to the media.
    EXPECT_EQ(captions(wizard->printOnCollection()), QStringList{"Epson"});
    EXPECT_EQ(wizard->activeStep(), Step::PrintOn);
}

TEST_F(StartWizardTest, CommandsGoToTheApplication)
{
    printers.addP800();
    QStringList asked;
    // Both commands are in place before open() makes the wizard. They only note the call, so no
    // panel or media manager opens during the test.
    commands.addNewPrinter = [&asked] { asked << QStringLiteral("add printer"); };
    commands.openMediaManager = [&asked](const QString &queue) { asked << QStringLiteral("media manager ") + queue; };
    open();
    QTest::mouseClick(wizard->addPrinterButton(), Qt::LeftButton);
    QTest::mouseClick(wizard->mediaManagerButton(), Qt::LeftButton);
    // The entries come in the order of the clicks, and the media manager is told the queue of the
    // printer chosen in the wizard.
    EXPECT_EQ(asked, (QStringList{"add printer", "media manager " + wizard->chosenPrinterName()}));
}

TEST_F(StartWizardTest, ScreenshotWithOnePrinterShowsThePrintOnStepLarger)
{
    printers.addP800();
    open();
    // Title animations may still be running after open(). Moving them to their end makes the
    // picture show the final sizes whatever the machine's speed.
    for (MVXStartWizardButtonCell *button : {wizard->stepButton(Step::PrintTo), wizard->stepButton(Step::PrintOn)})
        for (QVariantAnimation *animation : button->titleAnimations())
            animation->setCurrentTime(animation->duration());
    const QImage shot = wizard->grab().toImage();
    // The step titles are the only white on the dark column: measure each
    // (a window cut to the screen shows the active step and those below it).
    const auto titleHeight = [&](Step step) {
        const MVXStartWizardButtonCell *button = wizard->stepButton(step);
        // The button's place is turned into the wizard's coordinates, because the picture is one
        // of the whole wizard.
        const QRect frame(button->mapTo(wizard.get(), QPoint(0, 0)), button->size());
        // -1 marks that no bright row has been found yet.
        int top = -1, bottom = -1;
        // The loops count in widget coordinates while the picture may be finer: at a ratio of 2
        // the point (10, 20) is read at pixel (20, 40).
        const qreal ratio = shot.devicePixelRatio();
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                if (qGray(shot.pixel(QPoint(x, y) * ratio)) > 160) {
                    // top is set once, by the first bright row, and bottom moves on with each
                    // later one. One bright pixel settles a row, hence the break.
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
        // Both ends count, so rows 10 to 29 give a height of 20; a title that is not in the
        // picture gives 0.
        return top < 0 ? 0 : bottom - top + 1;
    };
    // Checked first, because against a height of 0 the next comparison would hold for a title of
    // any size.
    EXPECT_GT(titleHeight(Step::Quality), 0);
    EXPECT_GT(titleHeight(Step::PrintOn), titleHeight(Step::Quality));
    EXPECT_GT(titleHeight(Step::PrintOn), titleHeight(Step::Size));
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_BUILD_DIR "/start_wizard_print_on.png")));
}
