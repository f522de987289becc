#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// A question the model puts to the user: a message, an optional informative
// text and the buttons, in the order shown. The first button is the default.
struct Alert
{
    QString messageText;
    QString informativeText;
    QStringList buttons;
};

// Shows the model's alerts and answers which button the user chose. The GUI
// installs a presenter (a modal dialog); tests install one that answers. With
// none installed, every alert gets its default answer, the first button.
//
// Ask before changing the model: a presenter may run a nested event loop, and
// it must not see a half-changed model. While an alert is up the default
// notification queue holds back its announcements. GUI thread only.
class AlertPresenter final
{
public:
    // Answers the index of the chosen button in `alert.buttons`.
    using Presenter = std::function<int(const Alert &alert)>;

    AlertPresenter() = delete;

    // Installs `presenter`; an empty function removes the one installed.
    static void setPresenter(Presenter presenter);
    static bool hasPresenter();

    // Shows the alert through the presenter and answers the index of the
    // chosen button; 0 (the default) without a presenter, for an alert
    // without buttons, and for an answer that names no button.
    static int runModal(const Alert &alert);
};

} // namespace platform
