#pragma once

#include "printers/qualities/MVXQualityResolution.h"

#include <QByteArray>

// What the CPCA and GARO jobs read of a Canon media of the printer-media
// library. Tables the library cannot give are empty.
class MVXCanonJobMedia
{
public:
    virtual ~MVXCanonJobMedia() = default;
    // The media ID record: 16-bit CPCA media type, 16-bit media number (both in
    // the host's byte order, as the library fills them), 16 extended bytes.
    virtual QByteArray mediaID() const = 0;
    // Advanced settings, each a single bit (2, 4, 8, ...) or 0 when unset.
    virtual quint64 pageDryingTime() const = 0;
    virtual quint64 dryingTime() const = 0;
    virtual quint64 rollPaperMargin() const = 0;
    virtual quint64 cuttingAdjustment() const = 0;
    // The image-processing tables.
    virtual QByteArray inputGammaTable() const = 0;
    virtual QByteArray CSCTableForQuality(const MVXQualityResolution &quality) const = 0;
    virtual QByteArray outputGammaTableForQuality(const MVXQualityResolution &quality) const = 0;
    virtual QByteArray resolutionConversionTableForQuality(const MVXQualityResolution &quality) const = 0;
    virtual QByteArray errorDiffusionTableForQuality(const MVXQualityResolution &quality) const = 0;
    virtual QByteArray indexDataTableForQuality(const MVXQualityResolution &quality) const = 0;
};
