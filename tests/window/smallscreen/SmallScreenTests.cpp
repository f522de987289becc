/*
 * Opens the application's windows in turn on one small screen and checks that the window frames,
 * and the shown buttons outside scrolled content, stay within the screen's available area. A table
 * of named openers drives the single test. The openers share the document, the first-start window
 * and the wizard through captured pointers, so a later row works on what an earlier one opened and
 * the order must stay. After each opener the loop waits for exposure, lets the window settle and
 * compares the list of misplaced parts with an empty string, so a failure names them.
 */
#include "ApplicationDocumentShellTest.h"

#include "media/window/MVXMediaManagerWindowController.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"
#include "shell/about/MVXAboutWindowController.h"
#include "shell/firststart/MVXFirstStartWindowController.h"
#include "shell/preferences/MVXPreferencesWindowController.h"
#include "shell/wizard/MVXStartWizardWindowController.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/controls/MVXViewAnimator.h"
#include "window/mainwindow/MVXMainWindowController.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>

namespace {

// Where windows may lie on the suite's one screen.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool isInScrolledContent(const QWidget *widget)
{
    // Stops at the window itself, so a scroll area beyond the widget's own window does not count.
    for (const QWidget *parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        // The viewport must be an ancestor: a button that belongs to the scroll area but sits
        // beside the viewport does not scroll and is still measured.
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
            area && area->viewport() == parent)
            return true;
    }
    return false;
}

// What of `window` lies outside `area`: the window's frame, and each shown
// button that is not part of scrolled content (that scrolls into view).
QStringList outside(const QWidget *window, const QRect &area)
{
    QStringList parts;
    // frameGeometry() includes the title bar and borders, which geometry() leaves out.
    if (!area.contains(window->frameGeometry()))
        parts << QStringLiteral("the frame");
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // findChildren() also descends into child windows such as sheets; comparing window()
        // leaves their buttons to the row that opens them.
        if (!button->isVisibleTo(window) || isInScrolledContent(button) || button->window() != window)
            continue;
        if (!area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
            parts << QStringLiteral("button \"%1\"").arg(button->text());
    }
    return parts;
}

} // namespace

using SmallScreenTest = ApplicationDocumentShellTest;

TEST_F(SmallScreenTest, EveryWindowAndItsButtonsLieWithinTheAvailableArea)
{
    // Guards the premise: with another screen the remaining checks would measure something else.
    ASSERT_EQ(availableArea(), QRect(0, 0, 1024, 768));
    MVXPersistentDocument *document = nullptr;
    MVXFirstStartWindowController *firstStart = nullptr;
    MVXStartWizardWindowController *wizard = nullptr;
    // These are successive steps, not independent cases.
    const struct
    {
        const char *name;
        std::function<QWidget *()> open;
    } windows[] = {
        {"first-start window",
         [&]() -> QWidget * {
             document = documents.newDocument();
             return firstStart = windowOf<MVXFirstStartWindowController>(document);
         }},
        {"first-start window with the add-printer panel",
         [&]() -> QWidget * {
             QTest::mouseClick(firstStart->createButton(), Qt::LeftButton);
             // The panel appears inside the first-start window, so the same window is measured
             // again; null fails the row when no panel came up.
             return firstStart->addPrinterController() ? firstStart : nullptr;
         }},
        {"start wizard",
         [&]() -> QWidget * {
             // With a printer and remembered settings in place, the button that opened the
             // add-printer panel in the previous row now leads to the wizard.
             const std::shared_ptr<MVXPrinter> printer = printers.addP800();
             rememberWizardSettingsFor(*printer);
             QTest::mouseClick(firstStart->createButton(), Qt::LeftButton);
             return wizard = windowOf<MVXStartWizardWindowController>(document);
         }},
        {"document window",
         [&]() -> QWidget * {
             QTest::mouseClick(wizard->loadLastSettingsButton(), Qt::LeftButton);
             QTest::mouseClick(wizard->createButton(), Qt::LeftButton);
             MVXMainWindowController *window = activeWindowOf(document, scheduler);
             // Ends running accordion animations, so the buttons are measured where they come to
             // rest.
             if (window)
                 window->accordion()->animator().finishAll();
             return window;
         }},
        {"media manager",
         [&]() -> QWidget * {
             delegate->openMediaManager();
             return delegate->mediaManagerWindowController()->window();
         }},
        {"print manager",
         [&]() -> QWidget * {
             delegate->openPrintManager(MVXPrintManagerOpener::Opening::Command);
             return delegate->printManagerWindowController();
         }},
        {"preferences, first pane",
         [&]() -> QWidget * {
             // The next two rows use preferencesIfMade() without a check and need this call first.
             delegate->openPreferencesPanel(true);
             return delegate->preferencesIfMade()->window();
         }},
        {"preferences, printers",
         [&]() -> QWidget * {
             delegate->preferencesIfMade()->activatePrinterPane();
             return delegate->preferencesIfMade()->window();
         }},
        {"add-printer sheet",
         [&]() -> QWidget * {
             delegate->addNewPrinter();
             const MVXAddPrinterViewController *panel = delegate->preferencesIfMade()->addPrinterViewController();
             return panel ? panel->window() : nullptr;
         }},
        {"About",
         [&]() -> QWidget * {
             delegate->showAboutDialog();
             return shownTopLevel<MVXAboutWindowController>();
         }},
        {"About with the licence",
         [&]() -> QWidget * {
             // Finds the dialog the previous row left open instead of showing another.
             auto *about = shownTopLevel<MVXAboutWindowController>();
             if (about)
                 about->toggleLicense();
             return about;
         }},
    };
    for (const auto &row : windows) {
        SCOPED_TRACE(row.name);
        QWidget *window = row.open();
        // ASSERT ends the whole test here, because later rows would use the missing window.
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settleWindows(scheduler);
        // The first-start window's title stays blank: the untitled document's name means nothing there.
        if (window != firstStart)
            EXPECT_FALSE(window->windowTitle().trimmed().isEmpty());
        EXPECT_EQ(outside(window, availableArea()).join(", ").toStdString(), "")
            << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "×" << window->frameGeometry().height();
    }
}
