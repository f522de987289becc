/*
 * Works the preferences window with simulated clicks and key presses and compares what it shows
 * with what is stored in the settings. Each test makes a PreferencesTestEnvironment and opens a
 * controller from it; the settings outlive the controller, so opening another one plays a restart.
 * Writing a setting directly plays a hand-edited file or another window. Colour profile folders
 * and the measurement unit live outside the environment, so the tests that change them put them
 * back through scope guards.
 */
#include "PreferencesTestEnvironment.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "media/downloads/MVXPreferencesUtils.h"
#include "printing/colour/MVXColorUtils.h"
#include "shell/preferences/MVXGeneralPreferencesPane.h"
#include "shell/preferences/MVXPreferenceToolbar.h"
#include "shell/preferences/MVXPreferenceToolbarItem.h"
#include "window/lightroom/MVXLightroomExportSettings.h"

#include "TestProfiles.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Clicks the toolbar button of the pane `identifier`, as the user would.
void clickPane(MVXPreferencesWindowController &controller, const QString &identifier)
{
    QWidget *button = controller.toolbar()->widgetForAction(controller.toolbar()->item(identifier));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses the item of `popUp` that `key` moves to, as the keyboard does.
void choose(QComboBox *popUp, Qt::Key key)
{
    // On a closed combo box the key moves the current item and sends activated(), which
    // setCurrentIndex() alone would not.
    popUp->setFocus();
    QTest::keyClick(popUp, key);
}

} // namespace

TEST(PreferencePanes, TheFirstOpeningShowsGeneralAndTheLastPaneComesBack)
{
    PreferencesTestEnvironment env;
    {
        // The inner block destroys this controller before the next one is made, so only the
        // settings can carry the pane over.
        const auto preferences = env.showPreferences();
        EXPECT_EQ(preferences->toolbar()->selectedItemIdentifier(), QStringLiteral("General"));
        EXPECT_EQ(preferences->window()->windowTitle(), QStringLiteral("General"));
        clickPane(*preferences, QStringLiteral("Printer"));
        EXPECT_EQ(preferences->window()->windowTitle(), QStringLiteral("Printer"));
    }
    // The next start, over the same settings.
    const auto again = env.showPreferences();
    EXPECT_EQ(again->toolbar()->selectedItemIdentifier(), QStringLiteral("Printer"));

    // A pane name edited by hand in the settings file shows the first pane.
    env.defaults().setValue(MVXPreferenceToolbar::SelectedPaneKey, QStringLiteral("Nonsense"));
    const auto edited = env.showPreferences();
    EXPECT_EQ(edited->toolbar()->selectedItemIdentifier(), QStringLiteral("General"));
    EXPECT_EQ(edited->window()->windowTitle(), QStringLiteral("General"));
}

TEST(PreferencePanes, ASwitchFitsTheWindowToThePaneKeepingItsTopEdge)
{
    PreferencesTestEnvironment env;
    const auto preferences = env.showPreferences();
    QWidget *window = preferences->window();
    // General is shown at first, so each step is a real change of pane; the heights would be equal
    // otherwise. Printer comes twice to cover the way back as well.
    for (const char *pane : {"Printer", "General", "Printer"}) {
        SCOPED_TRACE(pane);
        const QRect before = window->geometry();
        clickPane(*preferences, QString::fromLatin1(pane));
        const QRect after = window->geometry();
        EXPECT_EQ(after.top(), before.top());
        EXPECT_EQ(after.left(), before.left());
        EXPECT_NE(after.height(), before.height()) << "the two panes differ in height";
        EXPECT_EQ(after.size(), window->sizeHint());
        EXPECT_TRUE(preferences->toolbar()->item(QString::fromLatin1(pane))->preferenceContentView()->isVisible());
    }
}

// The print manager opens the printer pane whichever pane was shown last;
// the application's add-printer command does so only when it is what first
// builds the window.
TEST(PreferencePanes, ThePrinterPaneOnRequest)
{
    PreferencesTestEnvironment env;
    {
        // Made without showing it, so window() is still null. Activating the pane does nothing
        // then; it is openPrinterSettings() that makes the first showWindow() come up on Printer.
        const auto fromCommand = env.makeController();
        fromCommand->activatePrinterPane();
        EXPECT_EQ(fromCommand->window(), nullptr) << "nothing before the window is built";
        fromCommand->openPrinterSettings();
        fromCommand->showWindow();
        EXPECT_EQ(fromCommand->toolbar()->selectedItemIdentifier(), QStringLiteral("Printer"));
    }
    // The controller before has left Printer as the last pane, so General is stored to start from
    // a different one.
    env.defaults().setValue(MVXPreferenceToolbar::SelectedPaneKey, QStringLiteral("General"));
    const auto preferences = env.showPreferences();
    ASSERT_EQ(preferences->toolbar()->selectedItemIdentifier(), QStringLiteral("General"));
    // The window exists by now, so this request must leave General in place; activatePrinterPane()
    // below does switch.
    preferences->openPrinterSettings();
    preferences->showWindow();
    EXPECT_EQ(preferences->toolbar()->selectedItemIdentifier(), QStringLiteral("General"));
    preferences->activatePrinterPane();
    EXPECT_EQ(preferences->toolbar()->selectedItemIdentifier(), QStringLiteral("Printer"));
    EXPECT_EQ(preferences->window()->windowTitle(), QStringLiteral("Printer"));
}

// A stored profile counts while it is installed; "Always Ask" removes the setting.
TEST(PreferencePanes, DefaultProfilesAndAlwaysAsk)
{
    PreferencesTestEnvironment env;
    QTemporaryDir icc;
    const QString srgb = QDir(icc.path()).filePath(QStringLiteral("srgb.icc"));
    const QString wide = QDir(icc.path()).filePath(QStringLiteral("wide.icc"));
    ASSERT_TRUE(TestProfiles::writeFile(srgb, TestProfiles::relabelled(TestProfiles::sRGB(), "Test sRGB")));
    ASSERT_TRUE(TestProfiles::writeFile(wide, TestProfiles::relabelled(TestProfiles::wideGamut(), "Test Wide")));
    ASSERT_TRUE(TestProfiles::writeFile(QDir(icc.path()).filePath(QStringLiteral("gray.icc")),
                                        TestProfiles::relabelled(TestProfiles::gray(), "Test Gray")));
    // Limits the search to the three files above, so that profiles installed on the machine cannot
    // change the lists or the count.
    MVXColorUtils::setProfileSearchFolders({icc.path()});
    // The search folders are global and would point at a deleted folder after the test. The guard
    // is declared after icc and so runs before the folder goes.
    const auto restore = qScopeGuard([] { MVXColorUtils::setProfileSearchFolders({}); });
    env.defaults().setValue(MVXPreferencesDefaultRGBProfile, wide);
    // This file is never written, which makes it a stored profile that is not installed.
    env.defaults().setValue(MVXPreferencesDefaultGrayProfile, QDir(icc.path()).filePath(QStringLiteral("gone.icc")));

    const auto preferences = env.showPreferences();
    QComboBox *rgb = preferences->generalPane()->rgbPopupButton();
    QComboBox *gray = preferences->generalPane()->grayPopupButton();
    EXPECT_EQ(rgb->currentText(), QStringLiteral("Test Wide"));
    EXPECT_EQ(gray->currentText(), QStringLiteral("Always Ask")) << "the stored profile is not installed";
    EXPECT_EQ(gray->count(), 3) << "the profile, a separator, Always Ask";

    // End goes to Always Ask, Home to the first profile. Neither is the current item when its key
    // is pressed, so each press causes a change.
    choose(rgb, Qt::Key_End);
    EXPECT_EQ(rgb->currentText(), QStringLiteral("Always Ask"));
    // The key itself is gone rather than set to an empty path, and the lookup below then finds no
    // default.
    EXPECT_FALSE(env.defaults().hasStoredValue(MVXPreferencesDefaultRGBProfile));
    EXPECT_EQ(MVXColorUtils::defaultProfilePathForColorModel(QStringLiteral("RGB")), QString());
    choose(rgb, Qt::Key_Home);
    EXPECT_EQ(rgb->currentText(), QStringLiteral("Test sRGB"));
    EXPECT_EQ(env.defaults().stringValue(MVXPreferencesDefaultRGBProfile), srgb);
    choose(gray, Qt::Key_Home);
    EXPECT_EQ(env.defaults().stringValue(MVXPreferencesDefaultGrayProfile),
              QDir(icc.path()).filePath(QStringLiteral("gray.icc")));
}

// Each format, set by this window or by another, shows its controls; an
// unknown one leaves them as they were.
TEST(PreferencePanes, LightroomControlsFollowTheFileFormat)
{
    PreferencesTestEnvironment env;
    const auto preferences = env.showPreferences();
    MVXGeneralPreferencesPane &pane = *preferences->generalPane();
    // isVisibleTo() asks whether a control would show if the pane did, so the result does not
    // depend on the window being on screen.
    const auto shown = [&pane] {
        return QList<bool>{pane.lightroomJpgQualitySlider()->isVisibleTo(&pane),
                           pane.lightroomColorProfilePopUp()->isVisibleTo(&pane),
                           pane.lightroomBitsPopUp()->isVisibleTo(&pane),
                           pane.lightroomCompressionPopUp()->isVisibleTo(&pane)};
    };
    // The registered JPEG.
    EXPECT_EQ(shown(), (QList<bool>{true, true, false, false}));
    // The order of the rows counts. Format 7 is unknown and must keep the controls of the row
    // before it, so it follows 3 and repeats its values; 1 gives what the registered default gave.
    const struct
    {
        int format;
        QList<bool> quality_colour_bits_compression;
    } cases[] = {
        {0, {false, false, false, false}}, {1, {true, true, false, false}}, {2, {false, true, true, true}},
        {3, {false, true, true, false}},   {7, {false, true, true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        // Written past the pane, as another window would; the controls must follow without the
        // pane being reopened.
        env.defaults().setValue(MVXPreferencesLightroomFileFormat, c.format);
        EXPECT_EQ(shown(), c.quality_colour_bits_compression);
    }
    // Chosen in the pane: from PSD one down is TIFF.
    env.defaults().setValue(MVXPreferencesLightroomFileFormat, 3);
    choose(pane.lightroomFileFormatPopUp(), Qt::Key_Up);
    EXPECT_EQ(env.defaults().intValue(MVXPreferencesLightroomFileFormat), 2);
    EXPECT_EQ(shown(), (QList<bool>{false, true, true, true}));
    choose(pane.lightroomCompressionPopUp(), Qt::Key_End);
    EXPECT_EQ(env.defaults().intValue(MVXPreferencesLightroomCompression), 2);
    choose(pane.lightroomBitsPopUp(), Qt::Key_End);
    // What is stored is the depth of the chosen entry, 16, and not its index.
    EXPECT_EQ(env.defaults().intValue(MVXPreferencesLightroomBits), 16);
    // The slider runs in hundredths of the stored value: 80 is stored as 0.8.
    pane.lightroomJpgQualitySlider()->setValue(80);
    EXPECT_DOUBLE_EQ(env.defaults().doubleValue(MVXPreferencesLightroomJpgQuality), 0.8);
}

TEST(PreferencePanes, TheUnitGoesToTheMeasurementUtilities)
{
    PreferencesTestEnvironment env;
    const auto preferences = env.showPreferences();
    QComboBox *unit = preferences->generalPane()->measurementPopUp();
    // The unit is held by a process-wide object, so a test that left another unit behind could
    // change those that run later.
    const auto restore = qScopeGuard([] { MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Inches); });
    // Goes to whichever end is not current, from index 0 to the last item and from a later one to
    // the first, so that the key causes a change.
    choose(unit, unit->currentIndex() == 0 ? Qt::Key_End : Qt::Key_Home);
    // The item's data carries the unit's number; its index need not match it.
    const int chosen = unit->currentData().toInt();
    EXPECT_EQ(MVXMeasurementUtils::instance()->measurementToUse(), chosen);
    EXPECT_EQ(env.defaults().intValue(MVXPreferencesMeasurementToUse), chosen);
}

// The settings file can be edited by hand: a stored download folder that
// cannot be written to gives way to the fallback, and the user is told.
TEST(PreferencePanes, DownloadFolderRefusedThenChosen)
{
    PreferencesTestEnvironment env;
    // A plain file stands where a folder is expected, so nothing can be written into it.
    const QString notAFolder = env.pictures.homePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    env.defaults().setValue(MVXPreferencesFolvioICDownloadPath, notAFolder);
    const QString fallback = QDir(env.pictures.path()).filePath(QStringLiteral("Folvio IC Temporary Storage"));

    const auto preferences = env.showPreferences();
    MVXGeneralPreferencesPane &pane = *preferences->generalPane();
    EXPECT_EQ(pane.downloadPathControl()->text(), fallback);
    // Asserted, because first() on an empty list is undefined.
    ASSERT_EQ(env.alerts.size(), 1);
    EXPECT_TRUE(env.alerts.first().informativeText.contains(notAFolder));
    EXPECT_TRUE(env.alerts.first().informativeText.contains(fallback));
    EXPECT_EQ(env.defaults().stringValue(MVXPreferencesFolvioICDownloadPath), notAFolder) << "kept until the user chooses";
    preferences->showWindow();
    EXPECT_EQ(env.alerts.size(), 1) << "told once";

    env.folderPanel.answer = QString();
    QTest::mouseClick(pane.chooseDownloadFolderButton(), Qt::LeftButton);
    // The panel starts at the fallback in use, not at the refused path still in the settings.
    EXPECT_EQ(env.folderPanel.askedAt, QStringList{fallback});
    EXPECT_EQ(env.defaults().stringValue(MVXPreferencesFolvioICDownloadPath), notAFolder) << "cancelled";

    const QString chosen = env.pictures.homePath(QStringLiteral("Downloads"));
    QDir().mkpath(chosen);
    env.folderPanel.answer = chosen;
    QTest::mouseClick(pane.chooseDownloadFolderButton(), Qt::LeftButton);
    EXPECT_EQ(pane.downloadPathControl()->text(), chosen);
    EXPECT_EQ(MVXPreferencesUtils::imageDownloadFolder(env.defaults()).path, chosen);
}

TEST(PreferencePanes, GeneralScreenshot)
{
    PreferencesTestEnvironment env;
    const auto preferences = env.showPreferences();
    const QImage shot = preferences->window()->grab().toImage();
    // grab() returns device pixels: a window of 600 by 400 at a ratio of 2 gives 1200 by 800.
    EXPECT_EQ(shot.size(), preferences->window()->size() * shot.devicePixelRatio());
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_BUILD_DIR "/preferences_general.png")));
}
