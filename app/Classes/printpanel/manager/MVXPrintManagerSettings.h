#pragma once

#include <QString>
#include <QVariantMap>

// The print manager's settings.
//
// MVXPreferencesPrintManagerAutomatic: the print manager opens by itself after
// a print run, and such a window closes once no job is left.
inline const QString MVXPreferencesPrintManagerAutomatic = QStringLiteral("MVXPreferencesPrintManagerAutomatic");
// MVXPreferencesPrintManagerAlwaysOnTop: the window floats above ordinary
// windows (a hint that some Wayland compositors ignore).
inline const QString MVXPreferencesPrintManagerAlwaysOnTop = QStringLiteral("MVXPreferencesPrintManagerAlwaysOnTop");

// Both on.
inline QVariantMap printManagerDefaultSettings()
{
    return {{MVXPreferencesPrintManagerAutomatic, true}, {MVXPreferencesPrintManagerAlwaysOnTop, true}};
}
