/*
 * Runs the custom media editor inside a real media manager window, with the name prompt, the
 * profile chooser and the alerts replaced by functions that answer at once. A test shows the
 * custom tab, selects an installed media as base, attaches profiles and saves. Answers are laid
 * out in fixture fields before the action that asks for them, and the questions and alerts are
 * recorded for comparison. Results are read from the editor's own state, from the tiles of the
 * installed pane and from the media.xml of the custom package on disk.
 */
#include "media/window/MVXCustomMediaEditor.h"

#include "media/window/MVXMediaManagerWindowController.h"

#include "media/packages/MVXMediaPackage.h"
#include "media/window/CustomQualityUI.h"
#include "media/window/MVXMediaListPane.h"
#include "media/window/MVXMediaManagerAdvancedSettingsWindowController.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModel.h"
#include "scene/MVXScheduler.h"
#include "widgets/controls/MVXDropTextField.h"
#include "widgets/controls/MVXDropTextFieldDelegate.h"

#include "ConfiguredPrintersFixture.h"
#include "QtPrinters.h"
#include "TestProfiles.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Window = MVXMediaManagerWindowController;
using Editor = MVXCustomMediaEditor;

// The window holds callbacks that capture this fixture and read or write its fields, so it must
// not outlive them.
class CustomMediaEditorTest : public ::testing::Test
{
protected:
    CustomMediaEditorTest()
    {
        // Answers 0 inside the call that raises the alert, so a test can look at the outcome on
        // its next line without waiting for a dialog.
        platform::AlertPresenter::setSheetPresenter(
            [this](const platform::Alert &alert, QObject *, std::function<void(int)> answered) {
                alerts.append(alert.messageText);
                answered(0);
            });
        // Added before the window is built. The tests rely on this printer being the current one
        // from the start and do not select it first.
        studio = printers.addP800();
        controller = std::make_unique<Window>(printers.manager(), &scheduler);
        controller->setNamePrompt([this](const QString &message, const QString &proposal) -> std::optional<QString> {
            prompts.append(message + " | " + proposal);
            // An empty queue counts as cancelling. A save that goes on refusing names therefore
            // ends once the queued names are used up, instead of asking forever.
            if (names.isEmpty())
                return std::nullopt;
            return names.takeFirst();
        });
        controller->setProfileChooser([this](QWidget *, std::function<void(const QString &)> chosen) {
            chosen(chosenProfile);
        });
        // Both files come from the same printer profile and differ in label and file name, so
        // either is accepted and a test can tell which one a row holds.
        glossy = profile("glossy-print.icc", TestProfiles::relabelled(TestProfiles::printer(), "Glossy", "prtr"));
        satin = profile("satin-print.icc", TestProfiles::relabelled(TestProfiles::printer(), "Satin", "prtr"));
    }
    ~CustomMediaEditorTest() override
    {
        // The window goes first, while the presenter and the fields its callbacks use still exist.
        // The presenter is set for the whole process and captures this, so it has to be cleared
        // before the next test gets its own fixture.
        controller.reset();
        platform::AlertPresenter::setSheetPresenter({});
    }

    QString profile(const QString &name, const QByteArray &data)
    {
        const QString path = QDir(scratch.path()).filePath(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
        // functions.
        EXPECT_TRUE(TestProfiles::writeFile(path, data));
        return path;
    }
    void showEditor()
    {
        controller->window()->resize(760, 560);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        controller->tabView()->setCurrentIndex(Window::CustomTab);
    }
    std::shared_ptr<MVXPrintMedia> installed(const QString &name)
    {
        auto media = editor().installedMediaWithName(name);
        EXPECT_NE(media, nullptr) << name.toStdString();
        return media;
    }
    // Meant for a row without a profile. Once a row has one its button reads "Remove", and the
    // same click would clear the profile instead of opening the chooser. On a disabled row click()
    // does nothing, and the path stays unused in chosenProfile.
    void choose(Editor::Quality quality, const QString &path)
    {
        chosenProfile = path;
        editor().qualityUI(quality).button()->click();
    }
    Editor &editor() { return *controller->customMediaEditor(); }
    QString profileName(Editor::Quality quality) { return QFileInfo(editor().qualityUI(quality).url()).fileName(); }
    // Reads what the installed pane lists, not what the package stores, so media switched off for
    // the current printer are missing here. Group rows are headings and are skipped.
    QStringList installedNames()
    {
        // Hides the fixture's field of the same name, which goes on serving the name prompt.
        QStringList names;
        MVXMediaListPane &pane = *controller->installedPane();
        for (qsizetype position = 0; position < pane.tileCount(); ++position) {
            for (const auto &row : pane.tileAt(position)->categorizedMediaTypes()) {
                if (!row->isGroup())
                    names << row->title();
            }
        }
        return names;
    }
    QString customPackageXml()
    {
        const auto model = printers.manager().printerModelWithName(*studio);
        QFile file(QDir(MVXMediaPackage::customMediaPackagePathForPrinter(*studio, *model)).filePath("media.xml"));
        // A file that cannot be opened gives an empty string, so a test may ask before anything
        // was saved and contains() is simply false.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Runs the advanced-settings sheet, changes it with `change` and ends it with `button`.
    void runSheet(const std::function<void(MVXMediaManagerAdvancedSettingsWindowController &)> &change,
                  QDialogButtonBox::StandardButton button)
    {
        // The click opens the sheet without blocking, which is why the controller can be fetched
        // and changed on the following lines.
        editor().advancedSettingsButton()->click();
        MVXMediaManagerAdvancedSettingsWindowController *sheet = editor().advancedSettingsController();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->window()->isVisible());
        change(*sheet);
        sheet->window()->findChild<QDialogButtonBox *>()->button(button)->click();
        // The editor may let go of the controller only after the click has returned. Waiting with
        // events running makes sure that a second runSheet() gets a new sheet and not the one that
        // just ended.
        ASSERT_TRUE(QTest::qWaitFor([this] { return editor().advancedSettingsController() == nullptr; }));
    }

    // Members are destroyed in reverse order, so the printers and the scheduler handed to the
    // window are declared ahead of it.
    QTemporaryDir scratch;
    ConfiguredPrintersFixture printers;
    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    std::shared_ptr<MVXPrinter> studio;
    std::unique_ptr<Window> controller;
    QStringList alerts;
    // Each entry is the message, " | " and the proposed name, which lets one comparison cover
    // both.
    QStringList prompts;
    QStringList names;
    QString chosenProfile;
    QString glossy;
    QString satin;
};

TEST_F(CustomMediaEditorTest, SavingNeedsABaseAProfileAndAFreeName)
{
    showEditor();
    editor().saveCustomMedia();
    // Base and profile are both missing, but only the base is reported: the first failed check
    // ends the save.
    EXPECT_EQ(alerts, QStringList{"Please choose an existing print media as base first!"});

    editor().selectBaseMedia(installed("Epson Premium Luster"));
    editor().saveCustomMedia();
    EXPECT_EQ(alerts.last(), "Please please provide at least one ICC profile!");

    choose(Editor::Normal, glossy);
    // The name of an installed media, a media type and an empty name are
    // refused; cancelling ends the save and keeps the editor.
    names = {"Epson Premium Glossy", "EPLU", "  "};
    editor().saveCustomMedia();
    const QString again = "A print media with this title already exists. Please enter a new title for the new media";
    // Three names lead to four prompts. The first proposes "Custom " and the name of the base;
    // after a refusal the refused name becomes the proposal. "EPLU" is refused as taken, while the
    // blank name brings back the first message. The fourth prompt finds the queue empty and so
    // cancels.
    EXPECT_EQ(prompts, (QStringList{"Please enter a title for the new print media | Custom Epson Premium Luster",
                                    again + " | Epson Premium Glossy", again + " | EPLU",
                                    "Please enter a title for the new print media |   "}));
    // Still the two alerts from above: neither a refused name nor cancelling raises one.
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_EQ(controller->tabView()->currentIndex(), Window::CustomTab);
    ASSERT_NE(editor().baseMedia(), nullptr);
    EXPECT_EQ(profileName(Editor::Normal), "glossy-print.icc");
    EXPECT_FALSE(customPackageXml().contains("Custom Epson Premium Luster"));

    names = {"My Luster"};
    editor().saveCustomMedia();
    EXPECT_EQ(alerts.size(), 2);
    // Only a successful save leaves the custom tab, so the tab serves as the sign of success here
    // and in the failure test.
    EXPECT_EQ(controller->tabView()->currentIndex(), Window::InstalledTab);
    EXPECT_TRUE(customPackageXml().contains("My Luster"));
    EXPECT_TRUE(installedNames().contains("My Luster"));
    // The editor starts afresh.
    EXPECT_EQ(editor().baseMedia(), nullptr);
    EXPECT_TRUE(editor().qualityUI(Editor::Normal).url().isEmpty());
}

// Custom media are stored by name in the custom package that every printer
// of the model shares: a new one may not take the name of any media there,
// switched off on this printer included. The media saved first stays as it was.
TEST_F(CustomMediaEditorTest, ANameTakenBySwitchedOffMediaIsRefused)
{
    showEditor();
    editor().selectBaseMedia(installed("Epson Premium Luster"));
    choose(Editor::Normal, glossy);
    names = {"My Luster"};
    editor().saveCustomMedia();
    ASSERT_TRUE(installedNames().contains("My Luster"));
    // Kept as text, so that the comparison at the end notices any change to the package.
    const QString saved = customPackageXml();

    // Switched off on the studio printer, whose list is read anew when it is
    // shown again after another printer.
    const QString luster = installed("My Luster")->mediaType();
    // The setting maps a queue name to the media types switched off there. It names the studio
    // queue only and holds the media type, not the title the user sees.
    printers.defaults().setValue(MVXPrinter::DisabledPrintMediaKey,
                                 QVariantMap{{studio->printingQueueName(), QStringList{luster}}});
    MVXPrinter::reloadMediaTypes();
    const auto office = printers.addP800(QStringLiteral("Office P800"), QStringLiteral("192.0.2.12"));
    controller->setCurrentPrinter(office);
    controller->setCurrentPrinter(studio);
    controller->tabView()->setCurrentIndex(Window::CustomTab);
    // The precondition of the test: the pane no longer lists the media, so a name check that
    // looked only at the pane would let the name through.
    ASSERT_FALSE(installedNames().contains("My Luster"));

    editor().selectBaseMedia(installed("Epson Premium Luster"));
    // Another profile than in the first save. If the second save went through, media.xml would
    // have to change and could not equal the saved text.
    choose(Editor::Normal, satin);
    prompts.clear();
    // One name for two prompts: it is refused, and the second prompt cancels because the queue is
    // empty.
    names = {"My Luster"};
    editor().saveCustomMedia();
    const QString again = "A print media with this title already exists. Please enter a new title for the new media";
    EXPECT_EQ(prompts, (QStringList{"Please enter a title for the new print media | Custom Epson Premium Luster",
                                    again + " | My Luster"}));
    EXPECT_EQ(customPackageXml(), saved);
}

TEST_F(CustomMediaEditorTest, AFailedWriteIsReportedAndKeepsTheEditor)
{
    // The package's media XML is damaged: it cannot be rewritten.
    const auto model = printers.manager().printerModelWithName(*studio);
    const QString folder = MVXMediaPackage::customMediaPackagePathForPrinter(*studio, *model);
    // Nothing has been saved yet, so the folder has to be created before the damaged file can be
    // put there.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(TestProfiles::writeFile(QDir(folder).filePath("media.xml"), "<media-types><media-type"));
    showEditor();
    editor().selectBaseMedia(installed("Epson Premium Luster"));
    choose(Editor::High, glossy);
    names = {"My Luster"};

    editor().saveCustomMedia();

    // Only the start of the message is compared, since the reason after the colon depends on what
    // failed. The checks that follow make sure the user can try again without choosing base and
    // profile anew.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("The print media could not be saved: ")) << alerts[0].toStdString();
    EXPECT_EQ(controller->tabView()->currentIndex(), Window::CustomTab);
    ASSERT_NE(editor().baseMedia(), nullptr);
    EXPECT_EQ(editor().baseMedia()->mediaName(), "Epson Premium Luster");
    EXPECT_EQ(profileName(Editor::High), "glossy-print.icc");
    EXPECT_FALSE(installedNames().contains("My Luster"));
}

TEST_F(CustomMediaEditorTest, ProfileRowsFollowTheQualitiesOfTheBaseMedia)
{
    showEditor();
    // Counts through the qualities as numbers, which relies on their enum values following each
    // other from Draft to High.
    for (int quality = Editor::Draft; quality <= Editor::High; ++quality) {
        EXPECT_FALSE(editor().qualityUI(Editor::Quality(quality)).textField()->isEnabled());
        EXPECT_FALSE(editor().qualityUI(Editor::Quality(quality)).button()->isEnabled());
    }
    EXPECT_FALSE(editor().advancedSettingsButton()->isEnabled());

    // Premium Glossy has Normal and High only.
    editor().selectBaseMedia(installed("Epson Premium Glossy"));
    EXPECT_FALSE(editor().qualityUI(Editor::Draft).button()->isEnabled());
    // The draft button is disabled, so the click inside choose() has no effect and the row must
    // stay empty.
    choose(Editor::Draft, glossy);
    EXPECT_TRUE(editor().qualityUI(Editor::Draft).url().isEmpty());
    choose(Editor::Normal, glossy);
    choose(Editor::High, satin);
    EXPECT_EQ(editor().qualityUI(Editor::High).button()->text(), "Remove");

    // Luster shares both qualities; Photo Rag only Normal.
    editor().selectBaseMedia(installed("Epson Premium Luster"));
    // Changing the base keeps the profiles of qualities that the new base offers too and drops the
    // others. Both survive the move from Glossy to Luster; Photo Rag then drops the High one, and
    // its button goes back to "Choose".
    EXPECT_EQ(profileName(Editor::Normal), "glossy-print.icc");
    EXPECT_EQ(profileName(Editor::High), "satin-print.icc");
    editor().selectBaseMedia(installed("Hahnemühle Photo Rag"));
    EXPECT_EQ(profileName(Editor::Normal), "glossy-print.icc");
    EXPECT_TRUE(editor().qualityUI(Editor::High).url().isEmpty());
    EXPECT_EQ(editor().qualityUI(Editor::High).button()->text(), "Choose");

    // Remove clears the profile.
    editor().qualityUI(Editor::Normal).button()->click();
    EXPECT_TRUE(editor().qualityUI(Editor::Normal).url().isEmpty());
}

TEST_F(CustomMediaEditorTest, OnlyRgbPrinterProfilesAreTaken)
{
    showEditor();
    editor().selectBaseMedia(installed("Epson Premium Glossy"));
    // Each file fails for a reason of its own: sRGB is RGB but no printer profile, the gray one is
    // marked as a printer profile but is not RGB, and the text is no profile at all. A path that
    // does not exist and a folder complete the list.
    const QString display = profile("display.icc", TestProfiles::sRGB());
    const QString gray = profile("gray.icc", TestProfiles::relabelled(TestProfiles::gray(), "Gray", "prtr"));
    const QString text = profile("notes.icc", "not a profile");
    for (const QString &path : {display, gray, text, QDir(scratch.path()).filePath("missing.icc"), scratch.path()}) {
        SCOPED_TRACE(path.toStdString());
        // Works on the same row each time because a refused file leaves it empty, so its button
        // still opens the chooser.
        choose(Editor::Normal, path);
        EXPECT_TRUE(editor().qualityUI(Editor::Normal).url().isEmpty());
        ASSERT_FALSE(alerts.isEmpty());
        EXPECT_TRUE(alerts.last().contains("cannot be used")) << alerts.last().toStdString();
    }

    // A dropped profile goes through the same check (the field itself takes
    // only a local regular file of the profile type).
    MVXDropTextField &field = *editor().qualityUI(Editor::High).textField();
    ASSERT_NE(field.dropDelegate(), nullptr);
    for (const auto &[path, taken] : {std::pair{display, false}, {satin, true}}) {
        // The text is set by hand to mimic a field that already shows the dropped file. After a
        // refusal it must be emptied again, or it would name a profile the row does not hold. The
        // refused file comes first, while the row is still empty.
        field.setText(QFileInfo(path).fileName());
        field.dropDelegate()->textFieldDidDropURL(field, QUrl::fromLocalFile(path));
        EXPECT_EQ(profileName(Editor::High), taken ? "satin-print.icc" : "");
        EXPECT_EQ(field.text(), taken ? "satin-print.icc" : "");
    }
}

TEST_F(CustomMediaEditorTest, TheBaseMediaMenuListsThePrintersMediaByMakerWithTheBaseChecked)
{
    showEditor();
    editor().selectBaseMedia(installed("Epson Premium Luster"));
    QMenu &menu = *editor().basePaperMenu();
    editor().fillBaseMediaMenu(menu);
    editor().fillBaseMediaMenu(menu);  // rebuilt, not added to

    QStringList lines;
    for (QAction *vendor : menu.actions()) {
        if (!vendor->menu())
            continue;
        lines << vendor->text() + ":";
        // In a line "#" marks a disabled entry, here a group heading, and "* " the checked one.
        // Luster as base thus gives "  * Epson Premium Luster", and the exact comparison also
        // proves that nothing else is checked.
        for (QAction *item : vendor->menu()->actions())
            lines << QStringLiteral("  %1%2%3").arg(item->isEnabled() ? "" : "#", item->isChecked() ? "* " : "", item->text());
    }
    EXPECT_EQ(lines, (QStringList{"Epson:", "  #Fine Art", "  Epson Velvet Fine Art", "  #Photo",
                                  "  Epson Premium Glossy", "  * Epson Premium Luster", "Hahnemuehle:",
                                  "  #Fine Art", "  Hahnemühle Photo Rag"}));
    EXPECT_EQ(editor().basePaperButton()->text(), "Epson Premium Luster");

    // Entry 1 of the outer menu is the Epson submenu, as an entry without a submenu stands before
    // it. Inside it entry 0 is the "Fine Art" heading and entry 1 is the Velvet media.
    menu.actions().at(1)->menu()->actions().at(1)->trigger();
    EXPECT_EQ(editor().baseMedia()->mediaName(), "Epson Velvet Fine Art");
    EXPECT_EQ(editor().basePaperButton()->text(), "Epson Velvet Fine Art");
    // Velvet Fine Art offers Draft, so triggering the entry has to refresh the profile rows as
    // well as the button text.
    EXPECT_TRUE(editor().qualityUI(Editor::Draft).button()->isEnabled());
}

TEST_F(CustomMediaEditorTest, TheSheetsValuesComeBackOnlyWhenSaved)
{
    showEditor();
    editor().selectBaseMedia(installed("Epson Premium Luster"));
    // A copy of all the values, so the comparison after cancelling covers more than the one that
    // was changed.
    const MVXCustomMediaValues before = editor().customValues();
    runSheet([](MVXMediaManagerAdvancedSettingsWindowController &sheet) { sheet.setColorDensity(7); },
             QDialogButtonBox::Cancel);
    EXPECT_EQ(editor().customValues(), before);

    runSheet(
        [](MVXMediaManagerAdvancedSettingsWindowController &sheet) {
            // The 7 from the cancelled sheet must not come back: a new sheet starts from the
            // editor's values, where the density is still 0.
            EXPECT_EQ(sheet.colorDensity(), 0);
            sheet.setColorDensity(7);
            sheet.setPaperSuction(50);
            sheet.setBidirectionalPrint(0);
        },
        QDialogButtonBox::Save);
    EXPECT_EQ(editor().customValues().colorDensity, 7);
    EXPECT_EQ(editor().customValues().paperSuction, 50u);
    EXPECT_EQ(editor().customValues().bidirectionalPrint, 0);
}

TEST_F(CustomMediaEditorTest, ASavedMediaOpensAgainWithItsProfilesAndIsRewrittenInPlace)
{
    showEditor();
    editor().selectBaseMedia(installed("Epson Premium Luster"));
    choose(Editor::Normal, glossy);
    runSheet(
        [](MVXMediaManagerAdvancedSettingsWindowController &sheet) {
            sheet.setColorDensity(7);
            sheet.setPaperSuction(50);
        },
        QDialogButtonBox::Save);
    names = {"My Luster"};
    editor().saveCustomMedia();
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    // Fetched from the installed list and not from the editor, so the values checked here have
    // gone through the save.
    const std::shared_ptr<MVXPrintMedia> saved = installed("My Luster");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->isCustom());
    EXPECT_EQ(saved->colorDensity(), 7);
    EXPECT_EQ(saved->paperSuction(), 50u);

    editor().editCustomMedia(saved);
    EXPECT_EQ(controller->tabView()->currentIndex(), Window::CustomTab);
    ASSERT_NE(editor().baseMedia(), nullptr);
    // The editor goes back to the media the custom one was built on, not to the custom media
    // itself.
    EXPECT_EQ(editor().baseMedia()->mediaName(), "Epson Premium Luster");
    EXPECT_EQ(editor().customValues().colorDensity, 7);
    // The package's own copy of the profile.
    const QString normal = editor().qualityUI(Editor::Normal).url();
    EXPECT_EQ(QFileInfo(normal).fileName(), "glossy-print.icc");
    EXPECT_NE(QFileInfo(normal).path(), scratch.path());
    EXPECT_TRUE(editor().qualityUI(Editor::High).url().isEmpty());

    // The saved media has no High profile, so this row is empty and the click opens the chooser.
    choose(Editor::High, satin);
    prompts.clear();
    editor().saveCustomMedia();
    // Saving a media opened for editing keeps its name without asking. Otherwise its own name
    // would count as taken.
    EXPECT_TRUE(prompts.isEmpty());
    // Counting finds a second entry that contains() would miss. A rewrite leaves one row in the
    // pane and one element in the XML.
    EXPECT_EQ(installedNames().count("My Luster"), 1);
    EXPECT_EQ(customPackageXml().count("name=\"My Luster\""), 1);
    EXPECT_TRUE(customPackageXml().contains("satin-print.icc"));
}

TEST_F(CustomMediaEditorTest, ScreenshotOfTheEditor)
{
    showEditor();
    editor().selectBaseMedia(installed("Epson Premium Glossy"));
    choose(Editor::Normal, glossy);
    choose(Editor::High, satin);
    // Lets pending layout and paint events run, so the picture shows the state after the last
    // click.
    QCoreApplication::processEvents();

    QWidget &window = *controller->window();
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_BUILD_DIR "/media_manager_custom_media.png")));
    // The draft row, which Premium Glossy has no quality for, is greyed
    // out: the text of its button is lighter than that of an enabled one.
    const auto darkestOf = [&](QWidget &widget) {
        // Converts widget coordinates to pixels of the image, which is larger on a scaled screen:
        // at a ratio of 2, a button at (10, 20) sized 80 x 24 covers 160 x 48 pixels from (20,
        // 40).
        const QRect area(widget.mapTo(&window, QPoint(0, 0)) * shot.devicePixelRatio(),
                         widget.size() * shot.devicePixelRatio());
        // Starts at white and keeps the lowest gray value found, which for a light button is its
        // text.
        int darkest = 255;
        // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
        // loops.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        }
        return darkest;
    };
    QPushButton &draft = *editor().qualityUI(Editor::Draft).button();
    EXPECT_FALSE(draft.isEnabled());
    EXPECT_EQ(draft.text(), "Choose");
    // The labels differ, "Choose" against "Remove", so the darkest pixels are compared and not the
    // pictures. The margin of 40 gray levels rules out a difference that comes from smoothing
    // alone: with enabled text at 30, the draft text must be lighter than 70.
    EXPECT_GT(darkestOf(draft), darkestOf(*editor().qualityUI(Editor::Normal).button()) + 40);
    EXPECT_EQ(editor().qualityUI(Editor::Normal).button()->text(), "Remove");
}

} // namespace
