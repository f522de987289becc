#include "printpanel/manager/MVXPrintManagerWindowController.h"

#include "PrintManagerTestEnvironment.h"
#include "TestCupsServer.h"

#include "editing/MVXWindowActions.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/cups/MVXIppDictionary.h"
#include "printers/cups/MVXJobPreviews.h"
#include "printers/manager/MVXPrinter.h"
#include "printpanel/manager/MVXJobTableModel.h"
#include "printpanel/manager/MVXJobTableView.h"
#include "printpanel/manager/MVXPrintManagerSettings.h"
#include "printpanel/manager/MVXPrintManagerSettingsSheet.h"
#include "printpanel/manager/MVXPrinterTilesModel.h"
#include "scene/MVXDragService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cups/ipp.h>

#include <gtest/gtest.h>

namespace {

using MVXIppDictionary::lastValue;

// The server's view of a job: its state and priority; an empty map once it has left the list.
QVariantMap serverJob(const MVXPrinter &printer, int jobID)
{
    for (const QVariantMap &job : MVXCupsQueues::jobDictionaries(printer.printingQueueName()).value_or(QList<QVariantMap>())) {
        if (lastValue(job, "job-id").toInt() == jobID)
            return job;
    }
    return {};
}

// Drops every drag it is given onto the job table at a chosen row, as the
// platform would after the user let go there; `source` stands in for where
// the drag came from (the drag's own source unless set).
class DropOnTable final : public MVXDragService
{
public:
    explicit DropOnTable(MVXJobTableView &table, qsizetype dropRow) : _table(table), _dropRow(dropRow)
    {
        MVXDragService::setCurrent(this);
    }
    ~DropOnTable() override { MVXDragService::setCurrent(nullptr); }

    Qt::DropAction execDrag(QDrag &drag, Qt::DropActions actions) override
    {
        ++drags;
        EXPECT_EQ(actions, Qt::MoveAction);
        accepted = _table.acceptDrop(*drag.mimeData(), source ? source : drag.source(), _dropRow);
        return accepted ? Qt::MoveAction : Qt::IgnoreAction;
    }

    int drags = 0;
    bool accepted = false;
    QObject *source = nullptr;

private:
    MVXJobTableView &_table;
    qsizetype _dropRow;
};

class PrintManagerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestCupsServer::socketPath().isEmpty())
            GTEST_FAIL() << "CUPS_SERVER is not set: run this suite through ctest, which starts the private cupsd";
    }

    // A window opened as the application opens it, shown, on `printer`,
    // once its first poll has been answered.
    std::unique_ptr<MVXPrintManagerWindowController> openWindow(const std::shared_ptr<MVXPrinter> &printer,
                                                                bool automatically = false)
    {
        auto window = std::make_unique<MVXPrintManagerWindowController>(env.environment());
        window->setOpenedAutomatically(automatically);
        window->setCurrentPrinter(printer);
        window->show();
        window->waitForPoll();
        return window;
    }
    // The poll interval passes; its poll is answered.
    void passPollInterval(MVXPrintManagerWindowController &window)
    {
        env.passPollInterval();
        window.waitForPoll();
    }

    // Three held jobs "first", "second", "third" on `printer`'s queue, in that order.
    QList<int> submitHeldJobs(const MVXPrinter &printer)
    {
        QList<int> ids;
        for (const char *title : {"first", "second", "third"})
            ids << TestCupsServer::submitRawJob(printer.printingQueueName(), QString::fromLatin1(title), title, true);
        EXPECT_FALSE(ids.contains(0));
        return ids;
    }

    static QStringList rowTitles(const MVXPrintManagerWindowController &window)
    {
        QStringList titles;
        for (const MVXJobModel &job : window.jobTable().jobs())
            titles << job.title();
        return titles;
    }

    static QList<int> selectedRows(const MVXPrintManagerWindowController &window)
    {
        QList<int> rows;
        for (const QModelIndex &index : window.jobTableView()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    static void selectRow(MVXPrintManagerWindowController &window, int row)
    {
        window.jobTableView()->selectRow(row);
    }

    PrintManagerTestEnvironment env;
};

// Hold, release and cancel act on the server; the question of the cancel
// names the job, and only "OK" cancels it.
TEST_F(PrintManagerWindowTest, HeldJobsAreReleasedHeldAndCancelled)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("jobs"), QStringLiteral("Studio"));
    const QList<int> ids = submitHeldJobs(*printer);
    // A paused printer keeps a released job waiting instead of printing it.
    MVXCupsQueues::pausePrinter(printer->printingQueueName(), nullptr);
    const auto window = openWindow(printer);

    EXPECT_EQ(rowTitles(*window), (QStringList{"first", "second", "third"}));
    EXPECT_EQ(selectedRows(*window), QList<int>{0}) << "a printer chosen from outside selects its first job";
    selectRow(*window, 1);
    EXPECT_EQ(window->titleText()->text(), QStringLiteral("second"));
    EXPECT_EQ(window->statusText()->text(), QStringLiteral("Held"));
    EXPECT_EQ(window->actions().action(MVXCommand::HoldReleaseJob)->text(), QStringLiteral("Release Job"));

    window->actions().action(MVXCommand::HoldReleaseJob)->trigger();
    EXPECT_EQ(lastValue(serverJob(*printer, ids[1]), "job-state").toInt(), IPP_JSTATE_PENDING);
    window->waitForPoll();
    EXPECT_EQ(window->statusText()->text(), QStringLiteral("Pending")) << "the request polls at once";
    EXPECT_EQ(window->actions().action(MVXCommand::HoldReleaseJob)->text(), QStringLiteral("Hold Job"));
    window->actions().action(MVXCommand::HoldReleaseJob)->trigger();
    window->waitForPoll();
    EXPECT_EQ(lastValue(serverJob(*printer, ids[1]), "job-state").toInt(), IPP_JSTATE_HELD);
    EXPECT_EQ(window->statusText()->text(), QStringLiteral("Held"));

    // The row's own button releases its job.
    const QRect button = window->jobTableView()->visualRect(window->jobTable().index(2, MVXJobTableModel::ButtonColumn));
    QTest::mouseClick(window->jobTableView()->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(lastValue(serverJob(*printer, ids[2]), "job-state").toInt(), IPP_JSTATE_PENDING);
    window->waitForPoll();

    selectRow(*window, 0);
    window->actions().action(MVXCommand::CancelJob)->trigger();
    ASSERT_EQ(env.alerts.pendingCount(), 1);
    EXPECT_EQ(env.alerts.firstPending().messageText, QStringLiteral("Are you sure you want to cancel the job first?"));
    EXPECT_EQ(env.alerts.firstPending().buttons, (QStringList{"OK", "Cancel"}));
    QSignalSpy sheetsEnded(window.get(), &MVXPrintManagerWindowController::sheetFinished);
    env.alerts.answer(1);
    EXPECT_FALSE(serverJob(*printer, ids[0]).isEmpty()) << "Cancel leaves the job";
    EXPECT_EQ(sheetsEnded.count(), 1);

    window->actions().action(MVXCommand::CancelJob)->trigger();
    env.alerts.answer(0);
    EXPECT_TRUE(serverJob(*printer, ids[0]).isEmpty());
    window->waitForPoll();
    EXPECT_EQ(rowTitles(*window), (QStringList{"second", "third"}));
    EXPECT_EQ(sheetsEnded.count(), 2);
}

TEST_F(PrintManagerWindowTest, PausingAndResumingThePrinterShowsOnItsTile)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("pause"), QStringLiteral("Studio"));
    const auto window = openWindow(printer);
    const QModelIndex tile = window->printerCollection().index(0);
    EXPECT_EQ(tile.data(MVXPrinterTilesModel::StatusRole).toString(), QStringLiteral("Idle"));
    EXPECT_EQ(window->actions().action(MVXCommand::PauseResumePrinter)->text(), QStringLiteral("Pause Printer"));
    EXPECT_TRUE(window->actions().action(MVXCommand::PauseResumePrinter)->isEnabled());

    window->actions().action(MVXCommand::PauseResumePrinter)->trigger();
    EXPECT_EQ(lastValue(MVXCupsQueues::printerDictionary(printer->printingQueueName()), "printer-state").toInt(),
              IPP_PSTATE_STOPPED);
    window->waitForPoll();
    EXPECT_EQ(tile.data(MVXPrinterTilesModel::StatusRole).toString(), QStringLiteral("Stopped"));
    EXPECT_EQ(tile.data(MVXPrinterTilesModel::StateRole).toInt(), MVXPrinterCollectionModel::Paused);
    EXPECT_EQ(window->actions().action(MVXCommand::PauseResumePrinter)->text(), QStringLiteral("Resume Printer"));

    window->actions().action(MVXCommand::PauseResumePrinter)->trigger();
    window->waitForPoll();
    EXPECT_EQ(tile.data(MVXPrinterTilesModel::StatusRole).toString(), QStringLiteral("Idle"));
    EXPECT_EQ(tile.data(MVXPrinterTilesModel::StateRole).toInt(), MVXPrinterCollectionModel::Ready);
    EXPECT_EQ(window->actions().action(MVXCommand::PauseResumePrinter)->text(), QStringLiteral("Pause Printer"));

    window->setCurrentPrinter(nullptr);
    window->printerCollectionView()->clearSelection();
    EXPECT_FALSE(window->actions().action(MVXCommand::PauseResumePrinter)->isEnabled()) << "no tile, no printer to pause";
}

// A poll asks the server on a thread of the window's own: until its answer
// has come the window shows the last one, and the GUI thread never waits on
// the server (a server that hangs would freeze every window).
TEST_F(PrintManagerWindowTest, APollIsAnsweredOffTheGuiThread)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("thread"), QStringLiteral("Studio"));
    const auto window = openWindow(printer);
    const QModelIndex tile = window->printerCollection().index(0);
    ASSERT_EQ(tile.data(MVXPrinterTilesModel::StatusRole).toString(), QStringLiteral("Idle"));

    // Another client pauses the printer.
    MVXCupsQueues::pausePrinter(printer->printingQueueName(), nullptr);
    window->refreshPrinterModels();
    EXPECT_EQ(tile.data(MVXPrinterTilesModel::StatusRole).toString(), QStringLiteral("Idle")) << "the last answer";
    window->waitForPoll();
    EXPECT_EQ(tile.data(MVXPrinterTilesModel::StatusRole).toString(), QStringLiteral("Stopped"));
    EXPECT_EQ(window->actions().action(MVXCommand::PauseResumePrinter)->text(), QStringLiteral("Resume Printer"));
}

// The last row dragged to the top: its job gets the top job's priority plus
// one on the server, the table reads the new order and selects the moved row.
TEST_F(PrintManagerWindowTest, DraggingTheLastRowToTheTopSetsItsPriority)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("drag"), QStringLiteral("Studio"));
    const QList<int> ids = submitHeldJobs(*printer);
    const auto window = openWindow(printer);
    MVXJobTableView &table = *window->jobTableView();
    selectRow(*window, 2);

    DropOnTable drop(table, 0);
    const QPoint last = table.visualRect(window->jobTable().index(2, MVXJobTableModel::TitleColumn)).center();
    // The first move arms the drag, the next one beyond the drag distance starts it.
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, last);
    QTest::mouseMove(table.viewport(), last - QPoint(0, 1));
    QTest::mouseMove(table.viewport(), last - QPoint(0, 2 * QApplication::startDragDistance()));
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, last);
    ASSERT_EQ(drop.drags, 1);
    EXPECT_TRUE(drop.accepted);
    window->waitForPoll();

    EXPECT_EQ(lastValue(serverJob(*printer, ids[2]), "job-priority").toInt(), 51);
    EXPECT_EQ(lastValue(serverJob(*printer, ids[0]), "job-priority").toInt(), 50);
    EXPECT_EQ(lastValue(serverJob(*printer, ids[1]), "job-priority").toInt(), 50);
    EXPECT_EQ(rowTitles(*window), (QStringList{"third", "first", "second"}));
    EXPECT_EQ(selectedRows(*window), QList<int>{0});
    EXPECT_EQ(window->titleText()->text(), QStringLiteral("third"));
}

// Drops are taken from this table only, with rows of this table only.
TEST_F(PrintManagerWindowTest, DropsFromElsewhereAreRefused)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("foreign"), QStringLiteral("Studio"));
    const QList<int> ids = submitHeldJobs(*printer);
    const auto window = openWindow(printer);
    MVXJobTableView &table = *window->jobTableView();
    QSignalSpy dropped(&table, &MVXJobTableView::rowsDropped);

    QMimeData rows;
    rows.setData(MVXJobTableModel::RowsMimeType, QByteArray::fromHex("8102")); // [2]
    QObject elsewhere;
    EXPECT_FALSE(table.acceptDrop(rows, &elsewhere, 0));
    EXPECT_FALSE(table.acceptDrop(rows, nullptr, 0));
    EXPECT_EQ(dropped.count(), 0);

    // A payload naming rows the table does not have moves nothing.
    QMimeData beyond;
    beyond.setData(MVXJobTableModel::RowsMimeType, QByteArray::fromHex("8109")); // [9]
    EXPECT_TRUE(table.acceptDrop(beyond, &table, 0));
    EXPECT_EQ(rowTitles(*window), (QStringList{"first", "second", "third"}));
    for (int id : ids)
        EXPECT_EQ(lastValue(serverJob(*printer, id), "job-priority").toInt(), 50);
}

// A poll keeps the selected job selected wherever it now is; only once it
// has gone does the selection stay on its row, whichever job fills it.
TEST_F(PrintManagerWindowTest, APollKeepsTheSelectedJob)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("keep"), QStringLiteral("Studio"));
    const QList<int> ids = submitHeldJobs(*printer);
    const auto window = openWindow(printer);
    selectRow(*window, 0);

    // Another client puts "third" in front.
    ASSERT_TRUE(MVXCupsQueues::setJobPriority(ids[2], 80));
    passPollInterval(*window);
    EXPECT_EQ(rowTitles(*window), (QStringList{"third", "first", "second"}));
    EXPECT_EQ(selectedRows(*window), QList<int>{1});
    EXPECT_EQ(window->titleText()->text(), QStringLiteral("first"));

    MVXCupsQueues::cancelJob(ids[0], nullptr);
    passPollInterval(*window);
    EXPECT_EQ(rowTitles(*window), (QStringList{"third", "second"}));
    EXPECT_EQ(selectedRows(*window), QList<int>{1});
    EXPECT_EQ(window->titleText()->text(), QStringLiteral("second"));
}

// A queue whose jobs cannot be read is no empty queue: no preview is deleted
// and a window opened by itself stays open; once every queue answers with no
// job, the previews of the jobs that are gone go and the window closes.
TEST_F(PrintManagerWindowTest, AnUnansweredQueueKeepsPreviewsAndTheWindow)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("gone"), QStringLiteral("Studio"));
    QImage preview(4, 4, QImage::Format_RGB32);
    preview.fill(Qt::red);
    const auto window = openWindow(printer, true);
    // Written once the window has made its first poll, which deleted what was there.
    const QString previewFile = MVXJobPreviews::writePreviewForJob(preview, 987654);
    ASSERT_FALSE(previewFile.isEmpty());
    QSignalSpy closing(window.get(), &MVXPrintManagerWindowController::closing);

    ASSERT_TRUE(MVXCupsQueues::removePrintingQueue(*printer));
    passPollInterval(*window);
    EXPECT_TRUE(QFile::exists(previewFile));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closing.count(), 0);

    ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(*printer));
    passPollInterval(*window);
    EXPECT_FALSE(QFile::exists(previewFile));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(env.scheduler.isPending(window->pollKey())) << "a closed window polls no more";
}

// A window opened by itself stays while a sheet is open on it, even with no
// job left, and closes at the first poll after the sheet has ended. The
// first poll, made while it opens, never closes it.
TEST_F(PrintManagerWindowTest, NoAutomaticCloseWhileASheetIsOpen)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("sheet"), QStringLiteral("Studio"));
    const int job = TestCupsServer::submitRawJob(printer->printingQueueName(), QStringLiteral("only"), "x", true);
    const auto window = openWindow(printer, true);
    selectRow(*window, 0);

    window->actions().action(MVXCommand::CancelJob)->trigger();
    MVXCupsQueues::cancelJob(job, nullptr);
    passPollInterval(*window);
    EXPECT_TRUE(window->isVisible()) << "the question is up";
    env.alerts.answer(1);

    window->actions().action(MVXCommand::ShowPrintManagerSettings)->trigger();
    ASSERT_TRUE(window->settingsSheet());
    EXPECT_TRUE(window->settingsSheet()->isVisible());
    passPollInterval(*window);
    EXPECT_TRUE(window->isVisible()) << "the settings are up";
    window->settingsSheet()->doneButton()->click();
    EXPECT_FALSE(window->hasAttachedSheet());

    passPollInterval(*window);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PrintManagerWindowTest, WithoutPrintersAWindowOpenedByItselfClosesAtItsSecondPoll)
{
    const auto window = openWindow(nullptr, true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->printerCollection().rowCount(), 0);
    EXPECT_EQ(window->jobTable().rowCount(), 0);
    EXPECT_FALSE(window->actions().action(MVXCommand::HoldReleaseJob)->isEnabled());
    EXPECT_FALSE(window->actions().action(MVXCommand::CancelJob)->isEnabled());
    passPollInterval(*window);
    EXPECT_FALSE(window->isVisible());
}

// Tiles come and go with the configured printers; choosing a tile by hand
// sets the current printer, and a printer chosen from outside selects its tile.
TEST_F(PrintManagerWindowTest, TilesFollowTheConfiguredPrinters)
{
    const auto first = env.addQueuePrinter(QStringLiteral("tile1"), QStringLiteral("First"));
    const auto window = openWindow(nullptr);
    EXPECT_EQ(window->currentPrinter(), nullptr);
    const auto second = env.addQueuePrinter(QStringLiteral("tile2"), QStringLiteral("Second"));
    TestCupsServer::submitRawJob(second->printingQueueName(), QStringLiteral("on second"), "x", true);
    // A poll that sees the job (the new tile's own may have run before it came).
    window->refreshPrinterModels();
    window->waitForPoll();
    ASSERT_EQ(window->printerCollection().rowCount(), 2);
    EXPECT_EQ(window->printerCollection().index(1).data().toString(), QStringLiteral("Second"));

    window->printerCollectionView()->setCurrentIndex(window->printerCollection().index(0));
    EXPECT_EQ(window->currentPrinter(), first);
    window->setCurrentPrinter(second);
    EXPECT_EQ(window->printerCollectionView()->currentIndex().row(), 1);
    EXPECT_EQ(rowTitles(*window), QStringList{"on second"});
    EXPECT_EQ(selectedRows(*window), QList<int>{0});

    env.printers.manager().removePrinterAt(0);
    ASSERT_EQ(window->printerCollection().rowCount(), 1);
    EXPECT_EQ(window->printerCollection().index(0).data().toString(), QStringLiteral("Second"));
    EXPECT_EQ(window->currentPrinter(), second);
}

// The window floats above others while the setting says so, and the settings
// sheet turns it off; the sheet offers the printer settings only where a
// preferences window can show them.
TEST_F(PrintManagerWindowTest, TheWindowStaysInFrontAsTheSettingsSay)
{
    const auto window = openWindow(nullptr);
    EXPECT_TRUE(window->alwaysOnTop());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);

    window->actions().action(MVXCommand::ShowPrintManagerSettings)->trigger();
    MVXPrintManagerSettingsSheet *sheet = window->settingsSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->printerSettingsButton(), nullptr);
    EXPECT_TRUE(sheet->automaticBox()->isChecked());
    sheet->alwaysOnTopBox()->click();
    EXPECT_FALSE(env.printers.defaults().boolValue(MVXPreferencesPrintManagerAlwaysOnTop));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible()) << "shown again after its flags changed";
    sheet->automaticBox()->click();
    EXPECT_FALSE(env.printers.defaults().boolValue(MVXPreferencesPrintManagerAutomatic));
    sheet->doneButton()->click();
    EXPECT_FALSE(window->hasAttachedSheet());

    int preferencesOpened = 0;
    MVXPrintManagerEnvironment withPreferences = env.environment();
    withPreferences.openPrinterPreferences = [&preferencesOpened] { ++preferencesOpened; };
    MVXPrintManagerWindowController other(withPreferences);
    other.show();
    other.actions().action(MVXCommand::ShowPrintManagerSettings)->trigger();
    ASSERT_TRUE(other.settingsSheet() && other.settingsSheet()->printerSettingsButton());
    QSignalSpy ended(&other, &MVXPrintManagerWindowController::sheetFinished);
    other.settingsSheet()->printerSettingsButton()->click();
    EXPECT_EQ(ended.count(), 1) << "the sheet ends first";
    EXPECT_EQ(preferencesOpened, 1);
}

// The toolbar and the buttons show the window's own actions, so a command
// runs and is enabled alike wherever it is offered; the close key is the
// window's Close command.
TEST_F(PrintManagerWindowTest, TheToolbarAndTheButtonsShowTheWindowsCommands)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("buttons"), QStringLiteral("Studio"));
    submitHeldJobs(*printer);
    const auto window = openWindow(printer);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    MVXWindowActions &actions = window->actions();

    QMap<QAction *, QToolButton *> buttons;
    for (QToolButton *button : window->findChildren<QToolButton *>())
        if (button->defaultAction())
            buttons.insert(button->defaultAction(), button);
    const MVXCommand commands[] = {MVXCommand::PauseResumePrinter, MVXCommand::HoldReleaseJob, MVXCommand::CancelJob,
                                   MVXCommand::ShowPrintManagerSettings};
    for (const MVXCommand command : commands) {
        SCOPED_TRACE(int(command));
        ASSERT_TRUE(buttons.contains(actions.action(command)));
        EXPECT_TRUE(buttons.value(actions.action(command))->isVisible());
    }
    QToolButton &hold = *buttons.value(actions.action(MVXCommand::HoldReleaseJob));
    QToolButton &cancel = *buttons.value(actions.action(MVXCommand::CancelJob));
    EXPECT_EQ(hold.text(), QStringLiteral("Release Job"));
    EXPECT_TRUE(hold.isEnabled() && cancel.isEnabled());
    window->jobTableView()->clearSelection();
    EXPECT_FALSE(hold.isEnabled() || cancel.isEnabled()) << "no job selected";

    QSignalSpy closed(actions.action(MVXCommand::CloseWindow), &QAction::triggered);
    QTest::keySequence(window.get(), QKeySequence(QKeySequence::Close));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

// Job titles come from the server: they are shown as they are, never as markup.
TEST_F(PrintManagerWindowTest, ServerTextsAreShownAsPlainText)
{
    const auto printer = env.addQueuePrinter(QStringLiteral("markup"), QStringLiteral("<i>Studio</i>"));
    const QString title = QStringLiteral("<img src=\"/etc/passwd\"><b>bold</b>");
    TestCupsServer::submitRawJob(printer->printingQueueName(), title, "x", true);
    const auto window = openWindow(printer);
    EXPECT_EQ(window->titleText()->text(), title);
    EXPECT_EQ(window->titleText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->statusText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->mediaText()->textFormat(), Qt::PlainText);

    // The question quotes the title as it is; Escape's button is "Cancel".
    window->actions().action(MVXCommand::CancelJob)->trigger();
    ASSERT_EQ(env.alerts.pendingCount(), 1);
    EXPECT_EQ(env.alerts.firstPending().messageText,
              QStringLiteral("Are you sure you want to cancel the job %1?").arg(title));
    EXPECT_EQ(env.alerts.firstPending().cancelButton, 1);
    env.alerts.answer(1);
}

// Two printers, the first paused, with three jobs and the selected one's
// preview: probes at computed points of the window as it paints itself.
TEST_F(PrintManagerWindowTest, TheWindowShowsTilesJobsAndThePreview)
{
    const auto studio = env.addQueuePrinter(QStringLiteral("shot1"), QStringLiteral("Studio P800"));
    env.addQueuePrinter(QStringLiteral("shot2"), QStringLiteral("Office P800"));
    const QList<int> ids = submitHeldJobs(*studio);
    MVXCupsQueues::pausePrinter(studio->printingQueueName(), nullptr);
    QImage preview(120, 80, QImage::Format_RGB32);
    preview.fill(QColor(200, 30, 30));
    for (int y = 0; y < preview.height(); ++y)
        for (int x = preview.width() / 2; x < preview.width(); ++x)
            preview.setPixel(x, y, qRgb(30, 60, 200));
    ASSERT_FALSE(MVXJobPreviews::writePreviewForJob(preview, ids[0]).isEmpty());
    const auto window = openWindow(studio);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    EXPECT_EQ(window->printerCollection().index(0).data(MVXPrinterTilesModel::StatusRole).toString(),
              QStringLiteral("Stopped"));
    EXPECT_EQ(window->printerCollection().index(1).data(MVXPrinterTilesModel::StatusRole).toString(),
              QStringLiteral("Idle"));
    EXPECT_EQ(window->actions().action(MVXCommand::PauseResumePrinter)->text(), QStringLiteral("Resume Printer"));
    EXPECT_EQ(rowTitles(*window), (QStringList{"first", "second", "third"}));
    EXPECT_EQ(window->titleText()->text(), QStringLiteral("first"));

    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto at = [&](QWidget *widget, QPoint point) {
        return QColor(shot.pixel(widget->mapTo(window.get(), point)));
    };
    const auto near = [](const QColor &actual, const QColor &expected) {
        return std::abs(actual.red() - expected.red()) <= 2 && std::abs(actual.green() - expected.green()) <= 2
               && std::abs(actual.blue() - expected.blue()) <= 2;
    };
    QListView *tiles = window->printerCollectionView();
    const QRect selectedTile = tiles->visualRect(window->printerCollection().index(0));
    const QRect otherTile = tiles->visualRect(window->printerCollection().index(1));
    const QColor grey = QColor::fromRgbF(0.76f, 0.76f, 0.76f);
    const QColor area = QColor::fromRgbF(0.87f, 0.89f, 0.914f);
    EXPECT_PRED2(near, at(tiles->viewport(), selectedTile.topLeft() + QPoint(3, 3)), grey) << "the selected tile";
    EXPECT_PRED2(near, at(tiles->viewport(), otherTile.topLeft() + QPoint(3, 3)), area) << "a tile not selected";
    EXPECT_PRED2(near, at(tiles->viewport(), QPoint(tiles->viewport()->width() - 4, 4)), area) << "beyond the tiles";

    QLabel *previewLabel = window->imagePreview();
    const QPoint middle = previewLabel->rect().center();
    EXPECT_PRED2(near, at(previewLabel, middle - QPoint(20, 0)), QColor(200, 30, 30));
    EXPECT_PRED2(near, at(previewLabel, middle + QPoint(20, 0)), QColor(30, 60, 200));
}

} // namespace
