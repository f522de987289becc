/*
 * Drives the preferences' printer pane with mouse and key events and compares the table, the
 * manager's list of configured printers and, in the fixture's tests, the print queues behind them.
 * Printers go into the manager first; then the window opens on the printer pane, a double click on
 * a row opens the edit sheet, and a button or key ends it. The plain tests look only at the model,
 * the manager and the sheet, while those on PrinterPaneTest also ask the private cupsd whether a
 * queue exists. The environment outlives the preferences window in each test, because the window
 * is made after it.
 */
#include "PreferencesTestEnvironment.h"

#include "TestCupsServer.h"

#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/controls/MVXPrinterTableView.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXManagePrinting.h"
#include "shell/preferences/MVXConfiguredPrintersModel.h"
#include "shell/preferences/MVXPreferenceToolbar.h"
#include "shell/preferences/MVXPrinterEditSheet.h"
#include "shell/preferences/MVXPrinterPreferencesPane.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The closing 0 is the ink variant, read back as epsonInkType(); with it the model is listed as
// plain "EPSON SC-P800 Series".
MVXPrinter p800(const QString &description, const QString &address, const QString &inkSet = QStringLiteral("Photo Black"))
{
    return MVXPrinter(QStringLiteral("SC-P800 Series"), QStringLiteral("EPSON"), inkSet, description, address, 0);
}

// Variant 2 is what turns the listed model name into "EPSON SC-P5000 Series (violet)". An edit
// that leaves the model alone has to keep this number.
MVXPrinter violetP5000(const QString &description, const QString &address)
{
    return MVXPrinter(QStringLiteral("SC-P5000 Series"), QStringLiteral("EPSON"), QStringLiteral("Standard"),
                      description, address, 2);
}

// Whether the private cupsd has a queue of this name.
bool hasQueue(const QString &queueName)
{
    // Presence is decided by one attribute, so a dictionary that came back without printer-state
    // counts as no queue.
    return MVXCupsQueues::printerDictionary(queueName).contains(QStringLiteral("printer-state"));
}

// The preferences shown on the printer pane.
std::unique_ptr<MVXPreferencesWindowController> showPrinterPane(PreferencesTestEnvironment &env)
{
    // The pane is picked through the stored selection, which has to be written before the window
    // is built: showPreferences() is not told which pane to show.
    env.defaults().setValue(MVXPreferenceToolbar::SelectedPaneKey, MVXPreferenceToolbar::PrinterIdentifier);
    return env.showPreferences();
}

// Double-clicks the table row showing `description` and answers the sheet it opens.
MVXPrinterEditSheet *openSheetOn(MVXPreferencesWindowController &preferences, const QString &description)
{
    MVXPrinterTableView *table = preferences.printerPane()->printerTable();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        // Rows are matched through the pane, not the model's own order, because a sorted table
        // shows them in another one. With two equal descriptions the first row wins.
        if (preferences.printerPane()->printerAtTableRow(row)->printerDescription() != description)
            continue;
        // visualRect() answers in viewport coordinates, so the events below go to the viewport;
        // sent to the table itself they would be off by the header.
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        // A double click as the window system delivers it: a click, then the double click and its release.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell.center());
        // The sheet does not block: the events return while it is open, and the caller goes on to
        // type into it.
        return preferences.sheet();
    }
    // No row had the description. Callers assert on this before they touch the sheet.
    return nullptr;
}

class PrinterPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes gtest skip the test's body, so without the server a
        // test stops here with one clear message instead of failing later on each queue check.
        if (TestCupsServer::socketPath().isEmpty())
            GTEST_FAIL() << "CUPS_SERVER is not set: run this suite through ctest, which starts the private cupsd";
    }

    // gtest builds a new fixture object for each test, so the alerts and configured printers of
    // one test are not seen by the next.
    PreferencesTestEnvironment env{true};
};

} // namespace

// The table follows the manager's list: inserted, replaced and removed
// printers; the user sorts it by a column; rows are striped.
TEST(PrinterPane, TheTableListsTheConfiguredPrinters)
{
    PreferencesTestEnvironment env;
    // Listed in this order, Studio is row 0 and Annex row 1 until the table is sorted.
    MVXManagePrinting &manager = env.manager({p800(QStringLiteral("Studio"), QStringLiteral("192.0.2.11")),
                                              violetP5000(QStringLiteral("Annex"), QStringLiteral("192.0.2.12"))});
    const auto preferences = showPrinterPane(env);
    MVXConfiguredPrintersModel &printers = *preferences->printerPane()->printers();
    // Attached before the list changes, so the insertion, replacement and removal below are each
    // checked for consistent model signals; a mismatch aborts the run.
    QAbstractItemModelTester tester(&printers, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(printers.rowCount(), 2);
    // The text is put together from maker, model and ink variant: "EPSON", "SC-P5000 Series" and,
    // for variant 2, "(violet)".
    EXPECT_EQ(printers.index(1, MVXConfiguredPrintersModel::ModelColumn).data().toString(),
              QStringLiteral("EPSON SC-P5000 Series (violet)"));
    EXPECT_EQ(printers.index(0, MVXConfiguredPrintersModel::InkSetColumn).data().toString(), QStringLiteral("Photo Black"));
    EXPECT_EQ(printers.index(0, MVXConfiguredPrintersModel::AddressColumn).data().toString(), QStringLiteral("192.0.2.11"));

    // Inserting at 1 gives Studio, Back room, Annex. The window is already open, so the new row
    // has to arrive through the manager's notice of the change.
    ASSERT_TRUE(manager.insertPrinter(std::make_shared<MVXPrinter>(p800(QStringLiteral("Back room"), QStringLiteral("192.0.2.13"))), 1));
    ASSERT_EQ(printers.rowCount(), 3);
    EXPECT_EQ(printers.printerAt(1)->printerDescription(), QStringLiteral("Back room"));
    ASSERT_TRUE(manager.replacePrinterAt(0, p800(QStringLiteral("Studio"), QStringLiteral("192.0.2.21"))));
    EXPECT_EQ(printers.index(0, MVXConfiguredPrintersModel::AddressColumn).data().toString(), QStringLiteral("192.0.2.21"));

    // Sorted by name: Annex, Back room, Studio.
    MVXPrinterTableView *table = preferences->printerPane()->printerTable();
    // The header takes its clicks on its own viewport. The point lies 5 pixels inside section 0,
    // wherever that section is scrolled to.
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(table->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    // From here table rows and model rows differ, which is why the pane's printerAtTableRow() is
    // asked and not the model's printerAt().
    EXPECT_EQ(preferences->printerPane()->printerAtTableRow(0)->printerDescription(), QStringLiteral("Annex"));
    EXPECT_EQ(preferences->printerPane()->printerAtTableRow(2)->printerDescription(), QStringLiteral("Studio"));

    // Stripes at the right end of each row, where no text is: blue, white, blue, and on below the rows.
    const QImage shown = table->viewport()->grab().toImage();
    const int rowHeight = table->rowHeight(0);
    const int x = shown.width() - 4;
    // Three printers but five samples: rows 3 and 4 lie below the last printer and must go on as
    // white and blue. Each is taken at half height, so rows 20 pixels high would be read at y =
    // 10, 30, 50, 70 and 90.
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const QColor expected = row % 2 == 0 ? MVXPrinterTableView::EvenStripeColor : MVXPrinterTableView::OddStripeColor;
        EXPECT_EQ(shown.pixelColor(x, row * rowHeight + rowHeight / 2).rgb(), expected.rgb());
    }
    EXPECT_TRUE(preferences->window()->grab().toImage().save(QStringLiteral(FOLVIO_BUILD_DIR "/preferences_printer.png")));

    // The index is one of the manager's list, not of the sorted table, and the removal happens
    // while the sort is in force.
    manager.removePrinterAt(1);
    EXPECT_EQ(printers.rowCount(), 2);
}

// A violet-ink printer's own item is chosen; a half-typed address cannot be
// taken; a new address makes the manager move the printer to a new queue.
TEST_F(PrinterPaneTest, TheEditSheetChangesThePrinterAndItsQueue)
{
    // Only the address of this device is used; the printer inserted below is a violet P5000 that
    // points to it.
    const MVXPrinter device = TestCupsServer::uniqueUsbPrinter(QStringLiteral("prefs-edit"));
    MVXManagePrinting &manager = env.manager();
    ASSERT_TRUE(manager.insertPrinter(std::make_shared<MVXPrinter>(violetP5000(QStringLiteral("Violet"), device.address())), 0));
    const std::shared_ptr<MVXPrinter> printer = manager.configuredPrinters().first();
    // The name is copied now because the printer object itself is changed by the edit: afterwards
    // printingQueueName() answers the new queue, and the old one could no longer be looked up.
    const QString oldQueue = printer->printingQueueName();
    ASSERT_TRUE(hasQueue(oldQueue));

    const auto preferences = showPrinterPane(env);
    MVXPrinterEditSheet *sheet = openSheetOn(*preferences, QStringLiteral("Violet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_TRUE(sheet->isModal());
    EXPECT_EQ(sheet->printerModelPopUp()->currentText(), QStringLiteral("EPSON SC-P5000 Series (violet)"));
    EXPECT_EQ(sheet->inksetPopUp()->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(sheet->descriptionTextField()->text(), QStringLiteral("Violet"));
    EXPECT_EQ(sheet->ipAddressTextField()->text(), device.address());
    EXPECT_TRUE(sheet->okButton()->isEnabled()) << "the USB address it had";

    QLineEdit *address = sheet->ipAddressTextField();
    // With all text selected, the first key typed replaces the whole USB address.
    address->selectAll();
    // The field lets an unfinished address stand, since otherwise nobody could type one; only the
    // OK button is held back.
    QTest::keyClicks(address, QStringLiteral("192."));
    EXPECT_EQ(address->text(), QStringLiteral("192."));
    EXPECT_FALSE(sheet->okButton()->isEnabled());
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(preferences->sheet(), sheet) << "Return cannot take a half-typed address";
    QTest::keyClicks(address, QStringLiteral("0.2.77"));
    EXPECT_TRUE(sheet->okButton()->isEnabled());
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);

    EXPECT_EQ(preferences->sheet(), nullptr);
    ASSERT_EQ(manager.configuredPrinters().size(), 1);
    // Pointers are compared here: the manager changes the object in place, so whoever else holds
    // it sees the new address as well.
    EXPECT_EQ(manager.configuredPrinters().first(), printer) << "the same printer, changed";
    EXPECT_EQ(printer->address(), QStringLiteral("192.0.2.77"));
    EXPECT_EQ(printer->epsonInkType(), 2);
    EXPECT_EQ(printer->printerModel(), QStringLiteral("SC-P5000 Series"));
    // Both halves of the move are checked, as a new queue alone would leave the old one behind
    // with no printer configured for it.
    EXPECT_FALSE(hasQueue(oldQueue));
    EXPECT_TRUE(hasQueue(printer->printingQueueName()));
}

// Two printers on one queue would print to one device by two names, and
// deleting either would remove the other's queue: giving a printer the
// address of another is refused with a message, and both keep their queues.
TEST_F(PrinterPaneTest, ThePrinterOfAnotherQueueIsRefused)
{
    const QString first = QStringLiteral("192.0.2.81");
    const QString second = QStringLiteral("192.0.2.82");
    MVXManagePrinting &manager = env.manager();
    // Both printers share model and ink set, so once Office is given Studio's address only the
    // description would tell them apart.
    ASSERT_TRUE(manager.insertPrinter(std::make_shared<MVXPrinter>(p800(QStringLiteral("Studio"), first)), 0));
    ASSERT_TRUE(manager.insertPrinter(std::make_shared<MVXPrinter>(p800(QStringLiteral("Office"), second)), 1));

    const auto preferences = showPrinterPane(env);
    MVXPrinterEditSheet *sheet = openSheetOn(*preferences, QStringLiteral("Office"));
    ASSERT_NE(sheet, nullptr);
    QLineEdit *address = sheet->ipAddressTextField();
    address->selectAll();
    QTest::keyClicks(address, first);
    // The sheet judges only whether the address is well formed. That another printer has it comes
    // out when OK hands the change over.
    ASSERT_TRUE(sheet->okButton()->isEnabled());
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);

    ASSERT_EQ(env.alerts.size(), 1);
    EXPECT_EQ(env.alerts.first().messageText, QStringLiteral("The printer “Office” was not changed."));
    // The message has to name the queue that is in the way, which is that of Studio, the first
    // printer in the list.
    EXPECT_TRUE(env.alerts.first().informativeText.contains(manager.configuredPrinters().first()->printingQueueName()))
        << qPrintable(env.alerts.first().informativeText);
    EXPECT_EQ(manager.configuredPrinters().at(1)->address(), second);
    EXPECT_TRUE(hasQueue(manager.configuredPrinters().at(0)->printingQueueName()));
    EXPECT_TRUE(hasQueue(manager.configuredPrinters().at(1)->printingQueueName()));
}

// The sheet's fields are a draft: after Escape the printer, its queue and the stored list must be
// as before.
TEST_F(PrinterPaneTest, CancellingTheSheetChangesNothing)
{
    const MVXPrinter device = TestCupsServer::uniqueUsbPrinter(QStringLiteral("prefs-cancel"));
    MVXManagePrinting &manager = env.manager();
    ASSERT_TRUE(manager.insertPrinter(std::make_shared<MVXPrinter>(p800(QStringLiteral("Studio"), device.address())), 0));
    // Taken after the insertion has stored the list. Comparing the bytes later also catches a
    // write that the checks on the printer object would miss.
    const QByteArray saved = manager.userDefaults().value(MVXManagePrinting::ConfiguredPrintersKey).toByteArray();

    const auto preferences = showPrinterPane(env);
    MVXPrinterEditSheet *sheet = openSheetOn(*preferences, QStringLiteral("Studio"));
    ASSERT_NE(sheet, nullptr);
    sheet->descriptionTextField()->setText(QStringLiteral("Renamed"));
    sheet->inksetPopUp()->setCurrentIndex(sheet->inksetPopUp()->findText(QStringLiteral("Matte Black")));
    QTest::keyClick(sheet, Qt::Key_Escape);

    EXPECT_EQ(preferences->sheet(), nullptr);
    EXPECT_EQ(manager.configuredPrinters().first()->printerDescription(), QStringLiteral("Studio"));
    EXPECT_EQ(manager.configuredPrinters().first()->inkSet(), QStringLiteral("Photo Black"));
    EXPECT_EQ(manager.userDefaults().value(MVXManagePrinting::ConfiguredPrintersKey).toByteArray(), saved);
    EXPECT_TRUE(hasQueue(manager.configuredPrinters().first()->printingQueueName()));
}

// Choosing another model refills the ink sets, each name once, and takes
// that model's ink variant; the printer's name and ink set are the sheet's.
TEST(PrinterPane, AnotherModelTakesItsInkSetsAndVariant)
{
    PreferencesTestEnvironment env;
    env.manager({violetP5000(QStringLiteral("Annex"), QStringLiteral("192.0.2.12"))});
    const auto preferences = showPrinterPane(env);
    MVXPrinterEditSheet *sheet = openSheetOn(*preferences, QStringLiteral("Annex"));
    ASSERT_NE(sheet, nullptr);
    // setCurrentIndex() emits currentIndexChanged but not activated, so the refill of the ink sets
    // must not depend on activated alone.
    sheet->printerModelPopUp()->setCurrentIndex(sheet->printerModelPopUp()->findText(QStringLiteral("EPSON SC-P800 Series")));
    QStringList inkSets;
    for (int item = 0; item < sheet->inksetPopUp()->count(); ++item)
        inkSets << sheet->inksetPopUp()->itemText(item);
    // Each name once: the definition's third set takes the name before it.
    EXPECT_EQ(inkSets.join(u'|'), QStringLiteral("Matte Black|Photo Black"));
    sheet->inksetPopUp()->setCurrentIndex(sheet->inksetPopUp()->findText(QStringLiteral("Matte Black")));
    // What the sheet would hand over, read before OK is clicked. The optional has to hold a
    // printer here, as the address is complete.
    const std::optional<MVXPrinter> replacement = sheet->replacement();
    ASSERT_TRUE(replacement);
    EXPECT_EQ(replacement->printerModel(), QStringLiteral("SC-P800 Series"));
    // The variant follows the model from 2 to 0; kept at 2, it would pair the P800 with the violet
    // variant of the P5000.
    EXPECT_EQ(replacement->epsonInkType(), 0);
    EXPECT_EQ(replacement->inkSet(), QStringLiteral("Matte Black"));
    EXPECT_EQ(replacement->address(), QStringLiteral("192.0.2.12"));
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    const std::shared_ptr<MVXPrinter> printer = env.manager().configuredPrinters().first();
    EXPECT_EQ(printer->printerModel(), QStringLiteral("SC-P800 Series"));
    EXPECT_EQ(printer->epsonInkType(), 0);
    EXPECT_EQ(printer->inkSet(), QStringLiteral("Matte Black"));
}

TEST(PrinterPane, AddPrinterRunsThePanelAsASheetAndLetsItGo)
{
    PreferencesTestEnvironment env;
    const auto preferences = showPrinterPane(env);
    QTest::mouseClick(preferences->printerPane()->addPrinterButton(), Qt::LeftButton);
    // A QPointer turns null when the panel is deleted, which the last check waits for; a plain
    // pointer would dangle there.
    const QPointer<MVXAddPrinterViewController> panel = preferences->addPrinterViewController();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->modalWindow(), nullptr);
    EXPECT_TRUE(panel->modalWindow()->isVisible());
    // The parent and the window modality together make it a sheet: it blocks the preferences
    // window and not the rest of the application.
    EXPECT_EQ(panel->modalWindow()->parentWidget(), preferences->window());
    EXPECT_EQ(panel->modalWindow()->windowModality(), Qt::WindowModal);
    // A second click while it runs opens no other.
    preferences->addNewPrinter();
    EXPECT_EQ(preferences->addPrinterViewController(), panel.data());

    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    // The window forgets the panel at once, while the object may go only when events are next
    // handled; hence the wait below, which runs them.
    EXPECT_EQ(preferences->addPrinterViewController(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&panel] { return panel.isNull(); }));
}
