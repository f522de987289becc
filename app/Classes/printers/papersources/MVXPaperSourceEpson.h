#pragma once

#include "printers/papersources/MVXPaperSource.h"

// A paper source described by a paper-source dictionary of a printer
// definition ("name", "type", "manual", "cutter", "default",
// "descriptive-name", "borderless"); its lengths are centimetres. The
// definition's numbers are single precision: they are taken at their shortest
// decimal form (0.3, not 0.30000001) so that 0.3 cm is exactly 3 mm.
class MVXPaperSourceEpson final : public MVXPaperSource
{
public:
    explicit MVXPaperSourceEpson(const QVariantMap &dictionary);

    QString name() const override;
    // The descriptive name translated in the context "Printing".
    QString descriptiveName() const override;
    QString type() const override;
    bool allowsBorderless() const override;
    // The "cutter" attribute read as a boolean when present, else whether it is a roll.
    bool hasCutter() const override;
    // "paper-source-id" of the borderless or default entry; 0 when missing.
    quint64 paperSourceID(bool borderless) const override;
    // The limits of the default entry to the nearest 0.1 mm, the minimum
    // rounded down and the maximum up to whole millimetres.
    QSizeF minimumPageSizeMM() const override;
    QSizeF maximumPageSizeMM() const override;
    // The borderless entry's distinct widths as rolls, whatever `borderless` says.
    QList<std::shared_ptr<MVXPageSize>> allowedRollWidths(bool borderless) const override;

    // Borderless margins are those of the extension named "largest"; without
    // one, and for normal printing, the default entry's.
    MVXMargins marginMillimeters(bool borderless) const override;
    MVXMargins marginInches(bool borderless) const override;
    MVXMargins marginPoints(bool borderless) const override;
    MVXMargins marginExtentsPoints(bool borderless) const override;
    // Each margin rounded down to a whole dot.
    MVXDotMargins marginDots(const QSize &resolution, bool borderless) const override;

    // The margins chosen, in centimetres.
    MVXMargins marginDecimalCentimeters(bool borderless) const;
    MVXMargins marginExtentsDecimalCentimeters(bool borderless) const;

    bool operator==(const MVXPaperSourceEpson &other) const { return _dictionary == other._dictionary; }

private:
    QVariantMap entry(bool borderless) const;

    QVariantMap _dictionary;
};
