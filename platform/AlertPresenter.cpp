#include "AlertPresenter.h"

#include "Log.h"
#include "NotificationQueue.h"

namespace platform {

namespace {

AlertPresenter::Presenter &installedPresenter()
{
    static AlertPresenter::Presenter presenter;
    return presenter;
}

// Suspends the default notification queue for the lifetime of a prompt, also
// when the presenter throws.
class QueueSuspension
{
public:
    QueueSuspension() { NotificationQueue::defaultQueue().suspend(); }
    ~QueueSuspension() { NotificationQueue::defaultQueue().resume(); }
    QueueSuspension(const QueueSuspension &) = delete;
    QueueSuspension &operator=(const QueueSuspension &) = delete;
};

} // namespace

void AlertPresenter::setPresenter(Presenter presenter)
{
    installedPresenter() = std::move(presenter);
}

bool AlertPresenter::hasPresenter()
{
    return bool(installedPresenter());
}

int AlertPresenter::runModal(const Alert &alert)
{
    // A copy: the presenter may install another one while it runs.
    const Presenter presenter = installedPresenter();
    if (!presenter || alert.buttons.isEmpty())
        return 0;
    int answer = 0;
    {
        const QueueSuspension suspension;
        answer = presenter(alert);
    }
    if (answer < 0 || answer >= alert.buttons.size()) {
        qCWarning(lcPlatform, "alert answered with button %d of %d; taking the default", answer,
                  int(alert.buttons.size()));
        return 0;
    }
    return answer;
}

} // namespace platform
