/*
 * Holds one fixed table of media settings, built on first use, and finds a row in it by a linear
 * search for the element name.
 */
#include "MVXMediaOptions.h"

const std::array<MVXMediaOptions::Option, 13> &MVXMediaOptions::all()
{
    // The size must match the rows: one row too many does not compile, one too few leaves a last
    // row with null names.
    static const std::array<Option, 13> options = {{
        {"epson:duty", "duty", true, false, 0},
        {"epson:feeding-offset", "feeding-offset", true, false, 0},
        {"epson:paper-thickness", "paper-thickness", true, false, 0},
        {"epson:path-delay-time", "path-delay-time", true, false, 0},
        {"epson:platen-gap-mode", "platen-gap-mode", true, false, 0},
        {"epson:vacuum-intensity", "vacuum-intensity", true, false, 100},
        {"epson:roll-tension-mode", "roll-tension-mode", true, false, 0},
        {"epson:n-times-overprint", "n-times-overprint", true, false, 1},
        {"bidirectional-print", "bidirectional-print", true, true, -1},
        {"path-delay-time", "path-delay-time", false, true, 0},
        {"cutting-adjustment-mode", "cutting-adjustment-mode", false, true, 0},
        {"page-ink-drying-time", "page-ink-drying-time", false, true, 0},
        {"roll-paper-margin", "roll-paper-margin", false, true, 0},
    }};
    return options;
}

std::optional<MVXMediaOptions::Option> MVXMediaOptions::forElement(const QString &element)
{
    // The whole name is compared, case and prefix included, so "epson:path-delay-time" and
    // "path-delay-time" find different rows although both have the key "path-delay-time".
    for (const Option &option : all()) {
        if (element == QLatin1String(option.element))
            return option;
    }
    return std::nullopt;
}
