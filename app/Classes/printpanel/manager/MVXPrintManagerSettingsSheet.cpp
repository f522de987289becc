/*
 * Builds a small sheet whose two tick boxes are tied to stored settings in both directions. A tick
 * is written at once, so leaving the sheet by any route keeps it.
 */
#include "printpanel/manager/MVXPrintManagerSettingsSheet.h"

#include "printpanel/manager/MVXPrintManagerSettings.h"

#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

MVXPrintManagerSettingsSheet::MVXPrintManagerSettingsSheet(platform::UserDefaults &defaults,
                                                           std::function<void()> openPrinterPreferences,
                                                           QWidget *parent)
    : QDialog(parent), _defaults(defaults)
{
    setWindowTitle(tr("Queue Manager Settings"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    _automatic = bind(tr("Open the queue manager after printing"), MVXPreferencesPrintManagerAutomatic);
    _alwaysOnTop = bind(tr("Keep the queue manager in front of other windows"), MVXPreferencesPrintManagerAlwaysOnTop);
    layout->addWidget(_automatic);
    layout->addWidget(_alwaysOnTop);

    auto *buttons = new QDialogButtonBox(this);
    if (openPrinterPreferences) {
        _printerSettings = buttons->addButton(tr("Printer Settings…"), QDialogButtonBox::ActionRole);
        // The sheet is ended before the callback runs, so its window modality no longer blocks the
        // parent window when the preferences open.
        connect(_printerSettings, &QPushButton::clicked, this, [this, open = std::move(openPrinterPreferences)] {
            accept();
            open();
        });
    }
    _done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    _done->setDefault(true);
    connect(_done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// The stored value is loaded before toggled is connected, so filling the box writes nothing back.
// The two connections cannot chase each other: toggled fires only on a real change, so the
// setChecked that follows the box's own write ends the round.
QCheckBox *MVXPrintManagerSettingsSheet::bind(const QString &title, const QString &key)
{
    auto *box = new QCheckBox(title, this);
    box->setChecked(_defaults.boolValue(key));
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) { _defaults.setValue(key, on); });
    connect(&_defaults, &platform::UserDefaults::valueChanged, box, [this, box, key](const QString &changed) {
        if (changed == key)
            box->setChecked(_defaults.boolValue(key));
    });
    return box;
}
