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

AlertPresenter::SheetPresenter &installedSheetPresenter()
{
    static AlertPresenter::SheetPresenter presenter;
    return presenter;
}

// `answer` when it names a button of `alert`; otherwise the cancel button
// when the alert has one, else the default.
int checkedAnswer(const Alert &alert, int answer)
{
    if (answer >= 0 && answer < alert.buttons.size())
        return answer;
    const bool cancels = alert.cancelButton >= 0 && alert.cancelButton < alert.buttons.size();
    qCWarning(lcPlatform, "alert answered with button %d of %d; taking the %s", answer, int(alert.buttons.size()),
              cancels ? "cancel button" : "default");
    return cancels ? alert.cancelButton : 0;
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
    return checkedAnswer(alert, answer);
}

void AlertPresenter::setSheetPresenter(SheetPresenter presenter)
{
    installedSheetPresenter() = std::move(presenter);
}

void AlertPresenter::beginSheetModal(const Alert &alert, QObject *window, std::function<void(int answer)> answered)
{
    const SheetPresenter presenter = installedSheetPresenter();
    if (!presenter || alert.buttons.isEmpty()) {
        answered(runModal(alert));
        return;
    }
    presenter(alert, window, [alert, answered = std::move(answered)](int answer) {
        answered(checkedAnswer(alert, answer));
    });
}

} // namespace platform
