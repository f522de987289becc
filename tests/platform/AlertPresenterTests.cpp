#include "platform/AlertPresenter.h"
#include "platform/NotificationQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class AlertPresenterTest : public ::testing::Test
{
protected:
    ~AlertPresenterTest() override { platform::AlertPresenter::setPresenter({}); }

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
    const Row rows[] = {{0, 0}, {2, 2}, {3, 0}, {-1, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.answer);
        platform::Alert seen;
        bool suspended = false;
        platform::AlertPresenter::setPresenter([&](const platform::Alert &alert) {
            seen = alert;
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
    platform::AlertPresenter::setPresenter([&](const platform::Alert &) { return ++shown; });
    EXPECT_EQ(platform::AlertPresenter::runModal({"Nothing to choose", {}, {}}), 0);
    EXPECT_EQ(shown, 0);

    platform::AlertPresenter::setPresenter([](const platform::Alert &) -> int { throw std::runtime_error("gone"); });
    EXPECT_THROW(platform::AlertPresenter::runModal(question), std::runtime_error);
    EXPECT_FALSE(platform::NotificationQueue::defaultQueue().isSuspended());

    platform::AlertPresenter::setPresenter({});
    EXPECT_FALSE(platform::AlertPresenter::hasPresenter());
}

} // namespace
