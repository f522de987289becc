#pragma once

#include <QColor>

#include <functional>

class QWidget;

// Asks the user for a colour, alpha included, without blocking. The
// application's chooser opens the colour dialog; tests install one that
// answers at once. GUI thread only.
class MVXColorChooser
{
public:
    using Chosen = std::function<void(const QColor &)>;

    virtual ~MVXColorChooser() = default;

    // Offers `initial` to the user near `parent`; `chosen` runs with the
    // colour accepted, never when the user cancels.
    virtual void chooseColor(QWidget *parent, const QColor &initial, Chosen chosen) = 0;

    // The chooser of the application: a window-modal QColorDialog.
    static MVXColorChooser &standard();
};
