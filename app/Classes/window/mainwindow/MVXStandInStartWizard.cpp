#include "window/mainwindow/MVXStandInStartWizard.h"

#include <QTimer>

void MVXStandInStartWizard::showWindow()
{
    // The document hears the wizard close outside of its own call to show it.
    QTimer::singleShot(0, this, [this] { announceWindowWillClose(); });
}

QSizeF MVXStandInStartWizard::chosenPaperSize() const
{
    // A4: 210 × 297 mm.
    constexpr double pointsPerMillimetre = 72.0 / 25.4;
    return QSizeF(210.0 * pointsPerMillimetre, 297.0 * pointsPerMillimetre);
}
