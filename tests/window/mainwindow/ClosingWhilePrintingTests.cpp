/*
 * Checks what closing a document window does while a print run draws from its canvas. Setup opens
 * a document, registers a run for that window's canvas with the print guard, and replaces the
 * alert seam, so a test can pick the user's reply and count the questions and cancel requests. The
 * tests then call close() and pump the event loop, because a granted close removes the document
 * only later.
 */
#include "window/mainwindow/MVXMainWindowController.h"

#include "ProcessEventsUntil.h"

#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printing/operation/MVXPrintRunGuard.h"
#include "DocumentWindows.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A document window whose canvas a print run draws from. The user's answer
// to the close question comes from the alert seam.
class ClosingWhilePrintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell.setDocumentController(&documents);
        MVXPersistentDocument *document = documents.newDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return document->mainWindowController() != nullptr; }));
        platform::NotificationQueue::defaultQueue().flush();
        window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
        ASSERT_NE(window, nullptr);
        platform::AlertPresenter::setPresenter([this](const platform::Alert &alert) {
            questions << alert.messageText;
            return answer;
        });
        // From here on close() finds a run on this canvas. The callback only counts, so the run
        // goes on until a test or the teardown ends it.
        MVXPrintRunGuard::runStarted(window->canvas(), [this] { ++cancels; });
    }
    void TearDown() override
    {
        // The presenter captures this fixture, so it is removed first; the run then ends before
        // the documents close.
        platform::AlertPresenter::setPresenter({});
        if (window)
            MVXPrintRunGuard::runEnded(window->canvas());
        documents.closeAllDocuments();
        processEventsUntil([] { return false; });
    }

    DocumentWindowsShell shell;
    MVXDocumentController documents{shell};
    // Set to null by a test whose window closes, so that the teardown does not reach through a
    // dead pointer.
    MVXMainWindowController *window = nullptr;
    // 0 keeps printing, 1 cancels it.
    int answer = 0;
    QStringList questions;
    int cancels = 0;
};

TEST_F(ClosingWhilePrintingTest, ContinuePrintingKeepsTheWindow)
{
    answer = 0;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions, QStringList{QStringLiteral("This document is being printed.")});
    EXPECT_EQ(cancels, 0);
    processEventsUntil([] { return false; });
    EXPECT_EQ(documents.documents().size(), 1);
    EXPECT_TRUE(window->isVisible());
}

// Cancelling printing stops the run; the window closes only once the run has
// ended, without the GUI thread waiting for it.
TEST_F(ClosingWhilePrintingTest, CancelPrintingClosesTheWindowOnceTheRunHasEnded)
{
    answer = 1;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(cancels, 1);
    processEventsUntil([] { return false; });
    ASSERT_EQ(documents.documents().size(), 1);

    MVXPrintRunGuard::runEnded(window->canvas());
    window = nullptr;
    EXPECT_TRUE(processEventsUntil([&] { return documents.documents().isEmpty(); }));
    // Still one question: the close that follows the end of the run does not ask again.
    EXPECT_EQ(questions.size(), 1);
}

// Without a presenter (no one to ask) the default answer keeps printing.
TEST_F(ClosingWhilePrintingTest, WithoutAnAnswerPrintingGoesOn)
{
    platform::AlertPresenter::setPresenter({});
    EXPECT_FALSE(window->close());
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(MVXPrintRunGuard::isRunning(window->canvas()));
}

TEST_F(ClosingWhilePrintingTest, AWindowWithoutARunClosesAtOnce)
{
    // The run from the setup is ended first, so the guard holds nothing and close() goes through
    // without a question.
    MVXPrintRunGuard::runEnded(window->canvas());
    EXPECT_FALSE(MVXPrintRunGuard::isAnyRunning());
    EXPECT_TRUE(window->close());
    window = nullptr;
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return documents.documents().isEmpty(); }));
}

} // namespace
