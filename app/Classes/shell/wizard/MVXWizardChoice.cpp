/*
 * Stores the wizard's choice as one map under a single settings key and reads it back. Both
 * directions spell the same six keys, so a key changed on one side alone reads back as empty or
 * false.
 */
#include "shell/wizard/MVXWizardChoice.h"

#include "platform/UserDefaults.h"

#include <QVariantMap>

std::optional<MVXWizardChoice> MVXWizardChoice::last(const platform::UserDefaults &defaults)
{
    const QVariant stored = defaults.value(LastSettingsKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap settings = stored.toMap();
    // A value of another type is not converted: a number 300 under "media" gives an empty name,
    // not "300".
    const auto name = [&settings](const char *key) {
        const QVariant value = settings.value(QLatin1String(key));
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    // Values fill the struct by position, so their order must follow its fields. A missing
    // "finestDetails" reads as false.
    return MVXWizardChoice{name("printer"), name("media"), name("quality"), name("source"), name("size"),
                           settings.value(QStringLiteral("finestDetails")).toBool()};
}

void MVXWizardChoice::keepAsLast(platform::UserDefaults &defaults) const
{
    defaults.setValue(LastSettingsKey, QVariantMap{{QStringLiteral("printer"), printerName},
                                                   {QStringLiteral("media"), mediaName},
                                                   {QStringLiteral("quality"), qualityName},
                                                   {QStringLiteral("source"), sourceName},
                                                   {QStringLiteral("size"), sizeName},
                                                   {QStringLiteral("finestDetails"), finestDetails}});
}
