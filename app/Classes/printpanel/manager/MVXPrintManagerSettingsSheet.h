#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;

namespace platform {
class UserDefaults;
}

// The print manager's settings sheet: whether the window opens by itself
// after printing and whether it stays in front, both kept in the settings as
// they are ticked; "Printer Settings…" (ends the sheet, then opens the
// preferences on their printer pane; only when something can open them) and
// "Done". Shown with open() on the print manager window. GUI thread only.
class MVXPrintManagerSettingsSheet final : public QDialog
{
    Q_OBJECT

public:
    // `defaults` must outlive the sheet; `openPrinterPreferences` may be empty.
    MVXPrintManagerSettingsSheet(platform::UserDefaults &defaults, std::function<void()> openPrinterPreferences,
                                 QWidget *parent);

    QCheckBox *automaticBox() const { return _automatic; }
    QCheckBox *alwaysOnTopBox() const { return _alwaysOnTop; }
    // nullptr without a way to open the preferences.
    QPushButton *printerSettingsButton() const { return _printerSettings; }
    QPushButton *doneButton() const { return _done; }

private:
    QCheckBox *bind(const QString &title, const QString &key);

    platform::UserDefaults &_defaults;
    QCheckBox *_automatic = nullptr;
    QCheckBox *_alwaysOnTop = nullptr;
    QPushButton *_printerSettings = nullptr;
    QPushButton *_done = nullptr;
};
