#pragma once

#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

// What the start wizard is asked for, by name: the printer's queue, the
// media, the quality, the paper source and the page size (empty: none
// chosen), and whether the finest-details box is ticked. The names are only
// ever matched against what the printers offer.
struct MVXWizardChoice
{
    // The settings key of the choice made last, a map of "printer", "media",
    // "quality", "source", "size" (names) and "finestDetails" (the box).
    static inline const QString LastSettingsKey = QStringLiteral("lastWizardSettings");

    QString printerName;
    QString mediaName;
    QString qualityName;
    QString sourceName;
    QString sizeName;
    bool finestDetails = false;

    // The choice kept last; none when none is kept or it is no map (the
    // settings file may have been edited: only text counts as a name).
    static std::optional<MVXWizardChoice> last(const platform::UserDefaults &defaults);
    // Keeps this as the choice made last.
    void keepAsLast(platform::UserDefaults &defaults) const;
};
