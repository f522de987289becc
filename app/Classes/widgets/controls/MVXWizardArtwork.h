#pragma once

#include <QImage>
#include <QString>

// The start wizard's pictures: the flag drawn behind the active printer,
// paper-maker and quality tiles ("wizard_flag"), a picture per print quality
// ("wizard_quality_<name>") and per paper size the wizard has a tile for
// ("wizard-icon-<key>" and its highlighted "wizard-icon-<key>-active"). Each
// is 88 × 92 points, drawn at twice that in pixels.
class MVXWizardArtwork final
{
public:
    static constexpr int widthPt = 88;
    static constexpr int heightPt = 92;

    static QImage flag();
    // `dots` across the sample patch: the finer the quality, the denser.
    static QImage quality(int dots);
    // A sheet of `widthIn` × `heightIn` labelled `label`.
    static QImage sheet(double widthIn, double heightIn, const QString &label, bool active);
    // A roll `widthIn` wide, labelled `label`.
    static QImage roll(double widthIn, const QString &label, bool active);
};
