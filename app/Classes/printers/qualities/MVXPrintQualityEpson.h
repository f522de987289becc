#pragma once

#include "printers/qualities/MVXPrintQuality.h"

#include <QVariantMap>

// A quality of an Epson media (or of a Canon PRO media described in media
// XML), answering from one quality dictionary of media XML: "name",
// "source-resolution", "print-resolution", "microweave", "bits-per-color",
// "num-print-passes", "halftone-type", "print-quality", "bit-depth",
// "color-profiles". A number missing from the dictionary reads 0.
class MVXPrintQualityEpson final : public MVXPrintQuality
{
public:
    explicit MVXPrintQualityEpson(const QVariantMap &dictionary);

    // The dictionary's name with each blank-separated word capitalised ("high speed" → "High Speed").
    QString name() const override { return _name; }
    quint64 horizontalOutputResolution() const override;
    quint64 verticalOutputResolution() const override;
    // Finest details render at twice the source resolution, allowed when that
    // does not exceed the print resolution in either direction.
    bool allowsFinestDetails() const override;
    QSizeF inputResolutionForDetailSetting(bool finest) const override;
    // The "url" of the first colour profile whose "ink-set" equals the name
    // exactly; empty for an empty name or no match.
    QUrl iccProfileUrlForInkSetName(const QString &inkSetName) const override;

    // Bit 1 micro weave ("mw"), 2 "sp", 4 "hs", each set when its text reads true.
    quint64 microWeaveFlags() const;
    quint64 bitsPerColor() const;
    quint64 numPrintPasses() const;
    quint64 halftoneType() const;
    quint64 canonProPrintQuality() const;
    quint64 canonProBitDepth() const;

    const QVariantMap &dictionary() const { return _dictionary; }

private:
    quint64 number(const QString &key) const;
    quint64 nestedNumber(const QString &key, const QString &inner) const;

    QVariantMap _dictionary;
    QString _name;
};
