#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace platform {

// A question the model puts to the user: a message, an optional informative
// text and the buttons, in the order shown. The first button is the default;
// `cancelButton` is the one Escape chooses and the answer when the user
// dismisses the alert without choosing (-1: none, the default answers then).
struct Alert
{
    // A question asks for a choice; a warning tells of a failure (shown
    // with the warning icon).
    enum class Kind { Question, Warning };

    QString messageText;
    QString informativeText;
    QStringList buttons;
    int cancelButton = -1;
    Kind kind = Kind::Question;
};

// Shows the model's alerts and answers which button the user chose. The GUI
// installs a presenter (a modal dialog); tests install one that answers. With
// none installed, every alert gets its default answer, the first button.
//
// Ask before changing the model: a presenter may run a nested event loop, and
// it must not see a half-changed model. While an alert is up the default
// notification queue holds back its announcements. GUI thread only.
//
// A window's own question (closing a document with unsaved changes) is asked
// as a sheet: modal to that window only, the event loop running on, the
// answer arriving later. The application installs a sheet presenter; without
// one, sheets go to the presenter above and are answered at once.
class AlertPresenter final
{
public:
    // Answers the index of the chosen button in `alert.buttons`.
    using Presenter = std::function<int(const Alert &alert)>;
    // Shows `alert` modal to `window` (nullptr: to no window in particular)
    // and hands the index of the chosen button to `answered` once the user
    // has chosen, exactly once.
    using SheetPresenter =
        std::function<void(const Alert &alert, QObject *window, std::function<void(int answer)> answered)>;

    AlertPresenter() = delete;

    // Installs `presenter`; an empty function removes the one installed.
    static void setPresenter(Presenter presenter);
    static bool hasPresenter();

    // Shows the alert through the presenter and answers the index of the
    // chosen button; 0 (the default) without a presenter, for an alert
    // without buttons, and for an answer that names no button.
    static int runModal(const Alert &alert);

    // Installs `presenter`; an empty function removes the one installed.
    static void setSheetPresenter(SheetPresenter presenter);

    // Asks `alert` as a sheet of `window` and hands the chosen button's
    // index to `answered`, checked as runModal checks it. `answered` runs
    // before this returns when no sheet presenter is installed.
    static void beginSheetModal(const Alert &alert, QObject *window, std::function<void(int answer)> answered);
};

} // namespace platform
