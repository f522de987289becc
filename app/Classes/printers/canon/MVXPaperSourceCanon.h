#pragma once

#include "printers/canon/MVXCanonHandle.h"
#include "printers/papersources/MVXPaperSource.h"

// A paper source of a Canon model-database printer: one paper-source bit,
// with its size limits, margins and roll widths read once from the model's
// handle. Lengths of the database are tenths of a millimetre.
class MVXPaperSourceCanon final : public MVXPaperSource
{
public:
    static constexpr quint16 rollMask = 0x0E00;
    static constexpr quint16 sheetManualTopMask = 0x0080;
    static constexpr quint16 sheetManualFrontMask = 0x2000;
    static constexpr quint16 sheetCassetteMask = 0x000E;

    MVXPaperSourceCanon(quint16 sourceBit, const MVXCanonHandle &handle);

    // "Roll", "SheetManualTop", "SheetManualFront" by the first mask sharing
    // a bit, in that order; each cassette its own ("SheetCassette",
    // "SheetCassette2", "SheetCassette3" for 0x0002, 0x0004, 0x0008); else
    // "Unknown".
    QString name() const override;
    // The display name translated in the context "Printing" ("Unknown" is not).
    QString descriptiveName() const override;
    QString type() const override;
    bool allowsBorderless() const override { return isRollBased() && !_borderlessRollWidths.isEmpty(); }
    bool hasCutter() const override { return isRollBased(); }
    // The source bit, whatever `borderless` says.
    quint64 paperSourceID(bool) const override { return _sourceBit; }
    QSizeF minimumPageSizeMM() const override;
    QSizeF maximumPageSizeMM() const override;
    QList<std::shared_ptr<MVXPageSize>> allowedRollWidths(bool borderless) const override;

    MVXMargins marginMillimeters(bool borderless) const override;
    MVXMargins marginInches(bool borderless) const override;
    MVXMargins marginPoints(bool borderless) const override;
    MVXMargins marginExtentsPoints(bool) const override { return {}; }
    // Each margin truncated toward zero.
    MVXDotMargins marginDots(const QSize &resolution, bool borderless) const override;

    // Same bit and the same normal margins.
    bool operator==(const MVXPaperSourceCanon &other) const
    {
        return _sourceBit == other._sourceBit && _margins == other._margins;
    }
    quint64 hash() const;

private:
    MVXMargins scaledMargins(bool borderless, double factor) const;

    quint16 _sourceBit = 0;
    MVXCanonHandle::SizeLimits _limits;
    // Left, right, top, bottom in tenths of a millimetre, as the library gives them.
    MVXCanonHandle::Margins _margins{};
    MVXCanonHandle::Margins _borderlessMargins{};
    QList<std::shared_ptr<MVXPageSize>> _rollWidths;
    QList<std::shared_ptr<MVXPageSize>> _borderlessRollWidths;
};
