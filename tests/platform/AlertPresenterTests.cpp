/*
 * Checks how AlertPresenter turns the answer of an installed presenter into the index of a button,
 * both for modal alerts and for sheets. The presenters are static and shared by all tests, so the
 * fixture removes them after each one. The modal tests also watch the default NotificationQueue,
 * which must be suspended while the presenter runs and resumed afterwards, even when it throws.
 */
#include "platform/AlertPresenter.h"
#include "platform/NotificationQueue.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

class AlertPresenterTest : public ::testing::Test
{
protected:
    // The presenters installed below capture locals of their test by reference. Left in place,
    // they would be called by a later test after those locals are gone.
    ~AlertPresenterTest() override
    {
        platform::AlertPresenter::setPresenter({});
        platform::AlertPresenter::setSheetPresenter({});
    }

    const platform::Alert question{"Continue?", "Details", {"Yes", "No", "Cancel"}};
};

TEST_F(AlertPresenterTest, WithoutAPresenterTheDefaultButtonAnswers)
{
    EXPECT_FALSE(platform::AlertPresenter::hasPresenter());
    EXPECT_EQ(platform::AlertPresenter::runModal(question), 0);
}

TEST_F(AlertPresenterTest, ThePresenterAnswersWhileTheQueueHoldsItsAnnouncements)
{
    struct Row
    {
        int answer;
        int result;
    };
    // The question has three buttons, so 0 to 2 are valid and pass through unchanged. Both 3 and
    // -1 name no button and come back as 0.
    const Row rows[] = {{0, 0}, {2, 2}, {3, 0}, {-1, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.answer);
        platform::Alert seen;
        bool suspended = false;
        platform::AlertPresenter::setPresenter([&](const platform::Alert &alert) {
            seen = alert;
            // Sampled inside the presenter, the only moment at which the queue is expected to be
            // suspended.
            suspended = platform::NotificationQueue::defaultQueue().isSuspended();
            return row.answer;
        });
        EXPECT_EQ(platform::AlertPresenter::runModal(question), row.result);
        EXPECT_EQ(seen.messageText, "Continue?");
        EXPECT_EQ(seen.buttons.size(), 3);
        EXPECT_TRUE(suspended);
        EXPECT_FALSE(platform::NotificationQueue::defaultQueue().isSuspended());
    }
}

TEST_F(AlertPresenterTest, AnAlertWithoutButtonsIsNotShownAndAFailingPresenterResumesTheQueue)
{
    int shown = 0;
    // Would answer 1 if it were asked, so the result 0 also shows that it was passed over.
    platform::AlertPresenter::setPresenter([&](const platform::Alert &) { return ++shown; });
    EXPECT_EQ(platform::AlertPresenter::runModal({"Nothing to choose", {}, {}}), 0);
    EXPECT_EQ(shown, 0);

    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a presenter.
    platform::AlertPresenter::setPresenter([](const platform::Alert &) -> int { throw std::runtime_error("gone"); });
    EXPECT_THROW(platform::AlertPresenter::runModal(question), std::runtime_error);
    EXPECT_FALSE(platform::NotificationQueue::defaultQueue().isSuspended());

    platform::AlertPresenter::setPresenter({});
    EXPECT_FALSE(platform::AlertPresenter::hasPresenter());
}

// A sheet is answered later, by the sheet presenter, for the window it names;
// without one it goes to the plain presenter and is answered at once.
TEST_F(AlertPresenterTest, ASheetIsAnsweredWhenTheUserHasChosen)
{
    QObject window;
    platform::Alert closing = question;
    // Answers that name no button come back as this index in the rows below.
    closing.cancelButton = 2;
    QList<int> answers;
    const auto answered = [&](int answer) { answers << answer; };

    platform::AlertPresenter::setPresenter([](const platform::Alert &) { return 1; });
    platform::AlertPresenter::beginSheetModal(closing, &window, answered);
    EXPECT_EQ(answers, QList<int>{1}) << "no sheet presenter: the plain one answers at once";

    std::function<void(int)> pending;
    QObject *shownFor = nullptr;
    platform::AlertPresenter::setSheetPresenter(
        [&](const platform::Alert &alert, QObject *owner, std::function<void(int)> answer) {
            EXPECT_EQ(alert.messageText, "Continue?");
            shownFor = owner;
            // Keeps the answer function beyond the call, so that the test decides when the user
            // chooses.
            pending = std::move(answer);
        });
    struct Row
    {
        const char *name;
        int answer;
        int result;
    };
    const Row rows[] = {{"aButton", 0, 0}, {"dismissed", -1, 2}, {"noSuchButton", 7, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        answers.clear();
        platform::AlertPresenter::beginSheetModal(closing, &window, answered);
        EXPECT_EQ(shownFor, &window);
        // The plain presenter is still installed and would have answered 1 at once, so an empty
        // list shows that the sheet presenter goes first.
        EXPECT_TRUE(answers.isEmpty()) << "the question waits for the user";
        pending(row.answer);
        EXPECT_EQ(answers, QList<int>{row.result});
    }
}

} // namespace
