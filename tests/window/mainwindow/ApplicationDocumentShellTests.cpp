/*
 * Drives the application the way a user does: documents are made or opened through the controller,
 * real buttons are clicked or menu actions triggered, and the tests then check which window the
 * shell put up and what the delegate made. The tests on the fixture share its shell, delegate and
 * list of answers, while the last three build their own. Much of the windows' work is deferred, so
 * checks on it follow settleWindows, activeWindowOf or processEventsUntil. Where a test hands the
 * shell a print manager of its own, it closes the documents before that manager is destroyed.
 */
#include "shell/application/MVXApplicationDocumentShell.h"

#include "ApplicationDocumentShellTest.h"
#include "ConfiguredPrintersFixture.h"
#include "DocumentWindows.h"
#include "HttpDate.h"
#include "ProcessEventsUntil.h"
#include "SupportFolderFixture.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXWindowActions.h"
#include "media/window/MVXMediaManagerWindowController.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/addprinter/MVXPrinterTileControls.h"
#include "printers/install/MVXPrinterInstaller.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/support/MVXDownloadServers.h"
#include "printpanel/manager/MVXPrintManagerSettingsSheet.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "printpanel/settings/MVXPrintSettings.h"
#include "shell/about/MVXAboutWindowController.h"
#include "shell/application/MVXApplicationDelegate.h"
#include "shell/application/MVXPlugInInstaller.h"
#include "shell/firststart/MVXFirstStartWindowController.h"
#include "shell/preferences/MVXPreferenceToolbar.h"
#include "shell/preferences/MVXPreferencesWindowController.h"
#include "shell/wizard/MVXStartWizardWindowController.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/controls/MVXViewAnimator.h"
#include "window/mainwindow/MVXMainWindowController.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Keeps `shot` as `name` in the folder FOLVIO_SCREENSHOTS names, when it names one.
void keepScreenshot(const QImage &shot, const QString &name)
{
    // An unset variable and an empty one both mean that nothing is written. The image format
    // follows from the suffix of the name, and the folder must already exist, since saving does
    // not create it; a failed save is ignored and fails no test.
    if (const QByteArray folder = qgetenv("FOLVIO_SCREENSHOTS"); !folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
}

// The title of the menu of `bar` that shows `action`; empty for none.
QString menuShowing(const QMenuBar *bar, const QAction *action)
{
    // The search goes through submenus too, but each menu is asked only for its direct entries, so
    // an action in a submenu yields the submenu's title. Titles keep their ampersand, which is why
    // the expected names below are written like "&Edit".
    for (const QMenu *menu : bar->findChildren<QMenu *>())
        if (menu->actions().contains(action))
            return menu->title();
    return QString();
}

} // namespace

// The fixture starts without printers, so the document gets the first-start window in place of a
// main window. The quit shows as the controller's list of documents running empty, and an
// untouched document must go without a question.
TEST_F(ApplicationDocumentShellTest, WithoutPrintersANewDocumentShowsTheFirstStartWindowWhoseCancelQuits)
{
    MVXPersistentDocument *document = documents.newDocument();
    auto *firstStart = windowOf<MVXFirstStartWindowController>(document);
    ASSERT_NE(firstStart, nullptr);
    EXPECT_TRUE(firstStart->isVisible());
    EXPECT_EQ(document->mainWindowController(), nullptr);

    QTest::mouseClick(firstStart->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return documents.documents().isEmpty(); }));
    EXPECT_TRUE(questions.isEmpty());
}

// The program's first start: the first-start window, its welcome text shown
// whole, Create the default button in the lower right corner beside Cancel.
TEST_F(ApplicationDocumentShellTest, ScreenshotOfAFirstStart)
{
    MVXPersistentDocument *document = documents.newDocument();
    auto *firstStart = windowOf<MVXFirstStartWindowController>(document);
    ASSERT_NE(firstStart, nullptr);
    // Sizes and pixels are read below, so the window has to be on the screen and its deferred
    // layout work done first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(firstStart));
    settleWindows(scheduler);
    const QImage shot = firstStart->grab().toImage();
    keepScreenshot(shot, QStringLiteral("first-start-window.png"));

    for (const QLabel *label : firstStart->printerView()->findChildren<QLabel *>()) {
        SCOPED_TRACE(label->text().toStdString());
        // The height a label needs depends on its width, because its text may wrap. A label that
        // needs 48 pixels at its present width but got only 32 would have its last lines cut off
        // and fail here.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }

    const QPushButton *create = firstStart->createButton();
    const QPushButton *cancel = firstStart->cancelButton();
    EXPECT_TRUE(create->isVisible() && create->isEnabled() && create->isDefault());
    // A widget's own position is relative to its parent, so the corner is mapped to the window to
    // be comparable with the grabbed image.
    const QRect button(create->mapTo(firstStart, QPoint()), create->size());
    // Right half and bottom quarter: in a shot of 600 by 400 the button's left edge must lie
    // beyond 300 and its top edge below 300.
    EXPECT_GT(button.left(), shot.width() / 2);
    EXPECT_GT(button.top(), shot.height() * 3 / 4);
    // The mapped point is Cancel's right edge, so this demands that Cancel ends before Create
    // begins, not merely that it starts further left.
    EXPECT_LT(cancel->mapTo(firstStart, QPoint(cancel->width(), 0)).x(), button.left());
    // Its caption is drawn: dark pixels inside the button, none on the window just above it.
    const auto darkPixels = [&shot](const QRect &area) {
        int dark = 0;
        // QRect's bottom and right are the last row and column inside the area, hence the
        // inclusive comparisons. A pixel counts as dark when its grey value, from 0 to 255, is
        // below 96.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        return dark;
    };
    // The area is drawn in by 4 pixels on each side so that a dark button frame is not counted as
    // caption.
    EXPECT_GT(darkPixels(button.adjusted(4, 4, -4, -4)), 10);
    // The counter-check shifts the same rectangle up by its height and 4 more: a button 24 high
    // with its top at 300 is compared with rows 272 to 295. Without it, a dark window background
    // would pass as a caption.
    EXPECT_EQ(darkPixels(button.translated(0, -button.height() - 4)), 0);
}

// Leaving from the first-start window (its Cancel, or declining the licence)
// is the application's Quit: another document's unsaved changes are asked
// about first, and the user's Cancel keeps everything open.
TEST_F(ApplicationDocumentShellTest, LeavingFromTheFirstStartWindowAsksAboutUnsavedChangesFirst)
{
    const QString path = storedDocument(QStringLiteral("Edited.folvio"));
    // The printer is needed only so that the stored document opens in a main window. It is removed
    // again further down, which makes the next new document start with the first-start window.
    printers.addP800();
    const auto opened = documents.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(opened);
    MVXPersistentDocument *edited = *opened;
    ASSERT_NE(activeWindowOf(edited, scheduler), nullptr);
    // This change is what makes the document unsaved; without it, quitting would have nothing to
    // ask about.
    edited->document()->printInfo()->setPrintMedia(QStringLiteral("Edited media"));
    settleWindows(scheduler);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are taken before any question is answered, so they can show at the end that the
    // edit never reached the file.
    const QByteArray stored = file.readAll();
    file.close();

    printers.manager().removePrinterAt(0);
    MVXPersistentDocument *blank = documents.newDocument();
    auto *firstStart = windowOf<MVXFirstStartWindowController>(blank);
    ASSERT_NE(firstStart, nullptr);

    // One answer is enough although two documents are open, since the blank one has no changes to
    // ask about.
    answers = {Cancel};
    QTest::mouseClick(firstStart->cancelButton(), Qt::LeftButton);
    // The condition never holds, so events run for as long as the helper allows. Checking at once
    // could pass merely because a wrongly started close had not happened yet.
    processEventsUntil([] { return false; });
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(documents.documents(), (QList<MVXPersistentDocument *>{edited, blank}));
    EXPECT_TRUE(firstStart->isVisible());

    answers = {DontSave};
    QTest::mouseClick(firstStart->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return documents.documents().isEmpty(); }));
    // The list of questions still holds the one from the cancelled attempt, so the second quit
    // brings the total to 2: the earlier Cancel must not be remembered as an answer.
    EXPECT_EQ(questions.size(), 2);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored) << "Don't Save writes nothing";
}

// The application's commands in a document window's menus go to the
// application's delegate, each one action; the user guide is on the help key.
TEST_F(ApplicationDocumentShellTest, TheWindowsMenusSendTheApplicationsCommands)
{
    printers.addP800();
    // The first row below expects the General pane, so the pane is stored before the preferences
    // are made.
    printers.defaults().setValue(MVXPreferenceToolbar::SelectedPaneKey, MVXPreferenceToolbar::GeneralIdentifier);
    const auto opened =
        documents.openDocumentWithContentsOfURL(QUrl::fromLocalFile(storedDocument(QStringLiteral("Menus.folvio"))));
    ASSERT_TRUE(opened);
    MVXMainWindowController *window = activeWindowOf(*opened, scheduler);
    ASSERT_NE(window, nullptr);
    const MVXWindowActions &actions = window->actions();
    const auto aboutWindows = [] {
        QList<QWidget *> shown;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<MVXAboutWindowController *>(widget) && widget->isVisible())
                shown << widget;
        return shown;
    };

    // The order of the rows matters. The check of AddPrinter uses the preferences without a null
    // test, relying on the row before it, and the two plug-in rows compare the running total of
    // alerts, first 1 and then 2. A new row that raises an alert ahead of them would shift both
    // numbers.
    const struct
    {
        MVXCommand command;
        const char *menu;
        std::function<bool()> shown;
    } cases[] = {
        {MVXCommand::ShowPreferences, "&Edit",
         [&] {
             MVXPreferencesWindowController *preferences = delegate->preferencesIfMade();
             return preferences && preferences->window()->isVisible() &&
                    preferences->toolbar()->selectedItemIdentifier() == MVXPreferenceToolbar::GeneralIdentifier;
         }},
        {MVXCommand::AddPrinter, "&Window",
         [&] { return delegate->preferencesIfMade()->addPrinterViewController() != nullptr; }},
        {MVXCommand::ShowMediaManager, "&Window",
         [&] {
             return delegate->mediaManagerWindowController() &&
                    delegate->mediaManagerWindowController()->window()->isVisible();
         }},
        {MVXCommand::ShowQueueManager, "&Window", [&] { return delegate->printManagerWindowController() != nullptr; }},
        {MVXCommand::InstallPhotoshopPlugIns, "&Help", [&] { return questions.size() == 1; }},
        {MVXCommand::InstallLightroomPlugIn, "&Help", [&] { return questions.size() == 2; }},
        {MVXCommand::ShowAbout, "&Help", [&] { return aboutWindows().size() == 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.command));
        QAction *action = actions.action(c.command);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(menuShowing(window->menuBar(), action), QString::fromLatin1(c.menu));
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        // The result is checked straight after the trigger with no events run between, so each
        // command has to have its visible effect before it returns.
        EXPECT_TRUE(c.shown());
    }
    // An About window left visible could be picked up by another test that searches the
    // application's top-level widgets, as shownTopLevel does.
    for (QWidget *about : aboutWindows())
        about->close();

    EXPECT_EQ(actions.action(MVXCommand::ShowPreferences)->shortcuts(),
              MVXWindowActions::standardKeys(QKeySequence::Preferences));
    // The commands above brought other windows to the front. A shortcut of this window answers
    // only while the window is active, so it is activated again before the key is sent.
    activeWindowOf(*opened, scheduler);
    QTest::keyClick(window, Qt::Key_F1);
    // The whole list is compared, so this also shows that none of the commands triggered earlier
    // opened an address.
    EXPECT_EQ(openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://folvio.org/download/folvio_guide_en.pdf"))});
}

// The way of a first start: the first-start window's panel installs the
// printer it finds on USB (its printer file, among those the program brings,
// no newer than the installed one), the wizard (whose commands reach the
// application's windows) chooses the print settings, and the document window
// shows the new document.
TEST_F(ApplicationDocumentShellTest, AddingAPrinterLeadsThroughTheWizardToTheDocumentWindow)
{
    // A single printer, described by a map with three keys. It is set before the first-start
    // window makes its panel, so the panel's search can find it.
    usbPrinters = {{{QStringLiteral("usb_MFG"), QStringLiteral("EPSON")},
                    {QStringLiteral("usb_MDL"), QStringLiteral("SC-P800 Series")},
                    {QStringLiteral("ipv4"), QStringLiteral("usb://EPSON/SC-P800?serial=66")}}};
    // Taking today's date keeps the installed package from looking older than the files the
    // program brings, whenever the test is run.
    const QDateTime version(QDate::currentDate(), QTime(8, 0), Qt::UTC);
    SupportFolderFixture::write(printers.userFolder(),
                                QStringLiteral("PrintMedia/Epson Standard Media SC-P800.mediapkg/version.csv"),
                                httpDate(version).toUtf8());

    MVXPersistentDocument *document = documents.newDocument();
    auto *firstStart = windowOf<MVXFirstStartWindowController>(document);
    ASSERT_NE(firstStart, nullptr);
    // Create has two parts to play: this first click brings up the add-printer panel, and the
    // click after the installation moves on to the wizard.
    QTest::mouseClick(firstStart->createButton(), Qt::LeftButton);
    MVXAddPrinterViewController *panel = firstStart->addPrinterController();
    ASSERT_NE(panel, nullptr) << "the application's add-printer panel";
    // The search runs while events are processed, so the test waits up to 20 seconds for the one
    // tile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->foundPrintersView()->count() == 1; }, 20000));
    EXPECT_FALSE(firstStart->createButton()->isEnabled());
    QTest::mouseClick(panel->foundTileControls(0)->actionButton(), Qt::LeftButton);
    // Create stays disabled until a printer is there, so its coming back marks the end of the
    // installation; only then is the manager's list worth reading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstStart->createButton()->isEnabled(); }, 20000));
    ASSERT_EQ(printers.manager().configuredPrinters().size(), 1);
    const std::shared_ptr<MVXPrinter> printer = printers.manager().configuredPrinters().first();
    QTest::mouseClick(firstStart->createButton(), Qt::LeftButton);

    // The same document passes from window to window: the click replaces its first-start window by
    // the wizard, and Create in the wizard replaces that by the main window.
    auto *wizard = windowOf<MVXStartWizardWindowController>(document);
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(windowOf<MVXFirstStartWindowController>(document), nullptr);
    EXPECT_EQ(wizard->chosenPrinterName(), printer->printingQueueName());

    QTest::mouseClick(wizard->addPrinterButton(), Qt::LeftButton);
    MVXPreferencesWindowController *preferences = delegate->preferencesIfMade();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(preferences->window()->isVisible());
    EXPECT_NE(preferences->addPrinterViewController(), nullptr);
    QTest::mouseClick(wizard->mediaManagerButton(), Qt::LeftButton);
    MVXMediaManagerWindowController *mediaManager = delegate->mediaManagerWindowController();
    ASSERT_NE(mediaManager, nullptr);
    EXPECT_TRUE(mediaManager->window()->isVisible());
    EXPECT_EQ(mediaManager->currentPrinter(), printer);

    // The settings name the printer by its queue, which exists only after the installation, so
    // they cannot be stored any earlier. Loading them fills in the choices that the wizard's
    // Create button waits for.
    rememberWizardSettingsFor(*printer);
    QTest::mouseClick(wizard->loadLastSettingsButton(), Qt::LeftButton);
    ASSERT_TRUE(wizard->createButton()->isEnabled());
    keepScreenshot(wizard->grab().toImage(), QStringLiteral("start-wizard.png"));
    QTest::mouseClick(wizard->createButton(), Qt::LeftButton);

    MVXMainWindowController *window = activeWindowOf(document, scheduler);
    ASSERT_NE(window, nullptr);
    // Finishing the animations can leave deferred work, and that work can start further
    // animations, so both are repeated ten times to have the palettes at rest for the screenshot.
    for (int round = 0; round < 10; ++round) {
        window->accordion()->animator().finishAll();
        settleWindows(scheduler);
    }
    keepScreenshot(window->grab().toImage(), QStringLiteral("document-window-after-wizard.png"));
    // The choices are checked in the document as well as in the palette, since the document holds
    // the queue's name while the palette holds the printer object.
    EXPECT_EQ(document->document()->printInfo()->printerName(), printer->printingQueueName());
    EXPECT_EQ(document->document()->printInfo()->printMedia(), QStringLiteral("Epson Premium Luster"));
    ASSERT_NE(window->printPalette(), nullptr);
    EXPECT_EQ(window->printSettings()->selectedPrinter(), printer);
}

// Every window is opened twice, once for each key, which makes eight openings. The print manager
// is the one that must ignore Escape.
TEST_F(ApplicationDocumentShellTest, AuxiliaryWindowsCloseWithTheCloseKeyAndThoseLikeDialogsWithEscape)
{
    printers.addP800();
    const struct
    {
        const char *name;
        // Opens the window through the delegate and returns its widget. The print manager and the
        // About window are widgets themselves, while the media manager and the preferences hand
        // out theirs through window().
        std::function<QWidget *()> open;
        bool escapeCloses;
    } windows[] = {
        {"About",
         [&]() -> QWidget * {
             delegate->showAboutDialog();
             return shownTopLevel<MVXAboutWindowController>();
         },
         true},
        {"media manager",
         [&]() -> QWidget * {
             delegate->openMediaManager();
             return delegate->mediaManagerWindowController()->window();
         },
         true},
        {"preferences",
         [&]() -> QWidget * {
             delegate->openPreferencesPanel(true);
             return delegate->preferencesIfMade()->window();
         },
         true},
        {"print manager",
         [&]() -> QWidget * {
             delegate->openPrintManager(MVXPrintManagerOpener::Opening::Command);
             return delegate->printManagerWindowController();
         },
         false},
    };
    for (const auto &row : windows) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (escape ? ", Escape" : ", Ctrl+W"));
            // Closing may delete the window. The guarded pointer then turns null, which the check
            // below counts as closed, where a plain pointer would dangle.
            const QPointer<QWidget> window = row.open();
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(window->windowTitle().trimmed().isEmpty());
            window->activateWindow();
            // Key sequences are matched against the active window, so sending one earlier could
            // miss its target.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            if (escape)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                QTest::keySequence(window, QKeySequence(QKeySequence::Close));
            // The close key has to work in each row, Escape only where the row says so. For the
            // print manager with Escape this gives false, so the window must still be visible.
            const bool closes = !escape || row.escapeCloses;
            EXPECT_EQ(!window || !window->isVisible(), closes);
            // A window that rightly survived Escape is closed by hand, and the events after it let
            // the closing finish, so that the next round starts with a fresh opening.
            if (window)
                window->close();
            processEventsUntil([] { return false; });
        }
    }
}

TEST_F(ApplicationDocumentShellTest, AStartWithASavedPrinterShowsTheWizardAndOpensNamedDocumentsAtOnce)
{
    const std::shared_ptr<MVXPrinter> saved = printers.addP800();
    const QString named = storedDocument(QStringLiteral("named.folvio"));
    // The next start: its printer waits for its model while the definitions are read.
    const std::unique_ptr<MVXManagePrinting> started = printers.managerOfTheNextStart();
    ASSERT_TRUE(started->isLoadingPrinterDefinitions());
    // The list is empty although a printer is saved. The shell must tell this loading state from
    // having no printers, or the new document below would get the first-start window.
    ASSERT_TRUE(started->configuredPrinters().isEmpty());
    shell.setPrintManager(started.get());

    // A document opened from a file goes straight to its main window even while the definitions
    // are loading; only the new document made after it is led through the wizard.
    ASSERT_TRUE(delegate->openFiles({named}));
    ASSERT_EQ(documents.documents().size(), 1);
    MVXPersistentDocument *opened = documents.documents().first();
    EXPECT_NE(windowOf<MVXMainWindowController>(opened), nullptr);
    MVXPersistentDocument *fresh = documents.newDocument();
    EXPECT_EQ(windowOf<MVXFirstStartWindowController>(fresh), nullptr);
    auto *wizard = windowOf<MVXStartWizardWindowController>(fresh);
    ASSERT_NE(wizard, nullptr);

    // Once its model is known, the wizard offers the printer, chosen as the only one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started->isLoadingPrinterDefinitions(); }, 20000));
    ASSERT_EQ(started->configuredPrinters().size(), 1);
    EXPECT_EQ(wizard->chosenPrinterName(), saved->printingQueueName());
    // The windows over this start's printers go before it.
    documents.closeAllDocuments();
    processEventsUntil([] { return false; });
}

TEST_F(ApplicationDocumentShellTest, WithoutAPrinterOfAKnownModelANewDocumentShowsTheFirstStartWindow)
{
    // A saved printer whose model no definition describes.
    ASSERT_TRUE(printers.manager().insertPrinter(
        std::make_shared<MVXPrinter>(QStringLiteral("SC-P900 Series"), QStringLiteral("EPSON"),
                                     QStringLiteral("Photo Black"), QStringLiteral("Old printer"),
                                     QStringLiteral("192.0.2.30"), 0),
        0));
    const std::unique_ptr<MVXManagePrinting> started = printers.managerOfTheNextStart();
    // The wait is essential: while definitions are loading the shell offers the wizard, as the
    // previous test shows. Only when loading has ended is it settled that the saved printer is
    // unavailable.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started->isLoadingPrinterDefinitions(); }, 20000));
    ASSERT_EQ(started->unavailablePrinters().size(), 1);
    shell.setPrintManager(started.get());

    MVXPersistentDocument *fresh = documents.newDocument();
    EXPECT_NE(windowOf<MVXFirstStartWindowController>(fresh), nullptr);
    // The shell was given this local manager, so the windows are closed while it still exists.
    documents.closeAllDocuments();
    processEventsUntil([] { return false; });
}

// Does without the fixture and its delegate: a plain shell and a controller, known to each other,
// are enough to take a document from its creation through saving and closing to being opened
// again.
TEST(ApplicationDocumentShell, ANewDocumentOpensItsWindowWithThePagesOnTheCanvas)
{
    DocumentWindowsShell shell;
    MVXDocumentController documents(shell);
    shell.setDocumentController(&documents);
    MVXPersistentDocument *document = documents.newDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return document->mainWindowController() != nullptr; }));
    // Delivers the queued notifications now instead of at some later turn of the event loop, so
    // that the canvas is up to date when its pages are counted.
    platform::NotificationQueue::defaultQueue().flush();

    auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    MVXMainDocumentViewController *canvas = window->canvas();
    ASSERT_EQ(canvas->getPageCount(), document->document()->numberOfPages());
    EXPECT_GE(canvas->getPageCount(), 1);
    // Comparing the page objects, not just their number, shows that the canvas displays the
    // document's own first page.
    EXPECT_EQ(canvas->controllerForPageAtIndex(0)->page(), document->document()->pages().first());
    EXPECT_NEAR(document->document()->pageSize().width(), 595.2756, 1e-3);
    EXPECT_EQ(window->mainDocumentViewController(), canvas);
    EXPECT_FALSE(window->validateUserInterfaceItem(MVXDocumentAction::PrintDocument));
    EXPECT_TRUE(window->validateUserInterfaceItem(MVXDocumentAction::SaveDocument));

    // The View menu drives the canvas's zoom.
    QAction *actualSize = nullptr;
    // The action is found by its caption, ampersand included, so renaming the menu entry makes the
    // assertion below fail even if zooming still works.
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == "&Actual Size")
            actualSize = action;
    ASSERT_NE(actualSize, nullptr);
    actualSize->trigger();
    EXPECT_EQ(canvas->zoom().level(), 100);

    // Saving writes every page's preview through the canvas; the saved file opens with its pages.
    QTemporaryDir dir;
    const QString path = dir.filePath("new.folvio");
    ASSERT_TRUE(document->saveDocumentAs(QUrl::fromLocalFile(path)));
    EXPECT_FALSE(document->document()->pages().first()->preview().isEmpty());
    window->close();
    // The document leaves the controller's list only after its window has closed, so events are
    // run until it is gone; otherwise the count of 1 after reopening could include the old
    // document.
    ASSERT_TRUE(processEventsUntil([&] { return documents.documents().isEmpty(); }));

    shell.openDocumentAtPath(path);
    ASSERT_EQ(documents.documents().size(), 1);
    platform::NotificationQueue::defaultQueue().flush();
    auto *reopened = dynamic_cast<MVXMainWindowController *>(documents.documents().first()->mainWindowController());
    ASSERT_NE(reopened, nullptr);
    EXPECT_GE(reopened->canvas()->getPageCount(), 1);
    // The shell and the controller are locals, so the windows are closed and their remaining
    // events run before both are destroyed.
    documents.closeAllDocuments();
    processEventsUntil([&] { return false; });
}

// Window ▸ Queue Manager opens the one print manager window, and the
// toolbar's Media Manager the media manager, on the printer of the document
// window that was active last; quitting closes them with the documents.
TEST(ApplicationDocumentShell, TheQueueManagerShowsTheFrontWindowsPrinterAndQuitClosesIt)
{
    // Declared before the windows so that it is destroyed after them: they use its manager until
    // the end.
    ConfiguredPrintersFixture printers;
    const auto studio = printers.addP800(QStringLiteral("Studio"), QStringLiteral("192.0.2.61"));
    const auto office = printers.addP800(QStringLiteral("Office"), QStringLiteral("192.0.2.62"));
    PrintingWindows windows;
    windows.setPrintManager(printers.manager());
    MVXApplicationDelegate &delegate = *windows.delegate;
    // Makes a document, waits for its main window and selects the printer in that window's
    // settings. The selection belongs to the window, so the two windows can differ in their
    // printer.
    const auto openWindow = [&](const std::shared_ptr<MVXPrinter> &printer) {
        MVXPersistentDocument *document = windows.documents.newDocument();
        EXPECT_TRUE(processEventsUntil([&] { return document->mainWindowController() != nullptr; }));
        auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
        window->printSettings()->setSelectedPrinter(printer);
        return window;
    };
    MVXMainWindowController *studioWindow = openWindow(studio);
    MVXMainWindowController *officeWindow = openWindow(office);
    ASSERT_TRUE(studioWindow && officeWindow);

    // Office comes first and Studio second. In the second round the managers already exist on
    // Office, so it shows that reopening switches them to the printer of the window now in front.
    for (MVXMainWindowController *front : {officeWindow, studioWindow}) {
        front->show();
        front->activateWindow();
        // The printer is looked up from the window active last, so triggering the action before
        // the activation has arrived could still yield the other window's printer.
        ASSERT_TRUE(QTest::qWaitForWindowActive(front));
        QAction *queueManager = front->actions().action(MVXCommand::ShowQueueManager);
        ASSERT_TRUE(queueManager && queueManager->isEnabled());
        queueManager->trigger();
        MVXPrintManagerWindowController *manager = delegate.printManagerWindowController();
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->isVisible());
        // The manager can tell an opening by command from an automatic one, and the menu must
        // count as a command.
        EXPECT_FALSE(manager->openedAutomatically());
        EXPECT_EQ(manager->currentPrinter(), front->printSettings()->selectedPrinter());

        QAction *mediaManager = front->actions().action(MVXCommand::ShowMediaManager);
        ASSERT_TRUE(mediaManager && mediaManager->isEnabled());
        mediaManager->trigger();
        ASSERT_NE(delegate.mediaManagerWindowController(), nullptr);
        EXPECT_TRUE(delegate.mediaManagerWindowController()->window()->isVisible());
        EXPECT_EQ(delegate.mediaManagerWindowController()->currentPrinter(),
                  front->printSettings()->selectedPrinter());
    }
    // Opened so that the quit has a third auxiliary window to close, which is checked at the end.
    delegate.openPreferencesPanel(true);

    // The palettes' choices are unsaved changes: "Don't Save".
    platform::AlertPresenter::setPresenter([](const platform::Alert &) { return 1; });
    windows.shell.quit();
    EXPECT_TRUE(processEventsUntil([&] { return windows.documents.documents().isEmpty(); }));
    // The delegate lets go of the print manager entirely but keeps the controllers of the media
    // manager and the preferences, whose windows are merely hidden. That is why the first check is
    // for null and the other two are for visibility.
    EXPECT_EQ(delegate.printManagerWindowController(), nullptr);
    EXPECT_FALSE(delegate.mediaManagerWindowController()->window()->isVisible());
    EXPECT_FALSE(delegate.preferencesWindowController().window()->isVisible());
    // The presenter is process-wide and would otherwise go on answering the alerts of later tests.
    platform::AlertPresenter::setPresenter({});
}

// The print manager's Printer Settings shows the preferences on their
// printer pane, whichever pane the user left them on.
TEST(ApplicationDocumentShell, ThePrintManagersPrinterSettingsShowThePrinterPane)
{
    ConfiguredPrintersFixture printers;
    // With General stored beforehand, the printer pane can come up only because the button asks
    // for it.
    platform::UserDefaults::standard().setValue(MVXPreferenceToolbar::SelectedPaneKey,
                                                MVXPreferenceToolbar::GeneralIdentifier);
    PrintingWindows windows;
    windows.setPrintManager(printers.manager());
    MVXApplicationDelegate &delegate = *windows.delegate;
    // Asking in this way does not create the preferences, so null shows that they are first made
    // by the button below.
    EXPECT_EQ(delegate.preferencesIfMade(), nullptr);
    delegate.openPrintManager(MVXPrintManagerOpener::Opening::Command);
    MVXPrintManagerWindowController *manager = delegate.printManagerWindowController();
    ASSERT_NE(manager, nullptr);
    // The first round covers preferences that have to be made, the second those that already exist
    // and were left on another pane.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        manager->showSettings();
        ASSERT_NE(manager->settingsSheet(), nullptr);
        QPushButton *printerSettings = manager->settingsSheet()->printerSettingsButton();
        ASSERT_NE(printerSettings, nullptr);
        printerSettings->click();
        MVXPreferencesWindowController *preferences = delegate.preferencesIfMade();
        ASSERT_NE(preferences, nullptr);
        ASSERT_NE(preferences->window(), nullptr);
        EXPECT_TRUE(preferences->window()->isVisible());
        EXPECT_EQ(preferences->toolbar()->selectedItemIdentifier(), MVXPreferenceToolbar::PrinterIdentifier);
        // Stands for the user moving to another pane. Without it the second round would pass on
        // the selection left over from the first.
        preferences->toolbar()->setSelectedItemIdentifier(MVXPreferenceToolbar::GeneralIdentifier);
    }
    // The manager is closed and its remaining events are run while the delegate and the printers
    // still exist.
    manager->close();
    processEventsUntil([] { return false; });
}
