#pragma once

#include "printing/operation/MVXPrintEncoder.h"

#include <QByteArray>
#include <QList>

#include <cups/raster.h>

// A printer language for the tests: PWG Raster (8-bit sRGB) written with the
// libcups raster API into the output block, one raster page per page.
class PwgRasterEncoder : public MVXPrintEncoder
{
public:
    // `profile`: the printer profile it answers, as a printer's language loads one.
    explicit PwgRasterEncoder(double dpi, QByteArray profile = {}) : _dpi(dpi), _profile(std::move(profile)) {}
    ~PwgRasterEncoder() override;

    QSizeF resolution() const override { return {_dpi, _dpi}; }
    QByteArray outputProfile() const override { return _profile; }
    platform::Result<void> startJob(OutputBlock output) override;
    platform::Result<void> startPage(QSizeF size) override;
    platform::Result<void> sendBand(const QImage &band, const QRectF &destination) override;
    platform::Result<void> endPage() override;
    // Fills the rest of the page with white rows.
    void abortPage() override;
    platform::Result<void> endJob() override;

    // Cancels the run from inside once this many bands have been sent.
    std::function<void()> afterBand;

    // The pages of a PWG Raster stream as RGB32 images; empty for a broken stream.
    static QList<QImage> decode(const QByteArray &stream);

private:
    static ssize_t write(void *context, unsigned char *bytes, size_t length);

    double _dpi;
    QByteArray _profile;
    OutputBlock _output;
    cups_raster_t *_raster = nullptr;
    cups_page_header2_t _header{};
    unsigned _rowsWritten = 0;
};
