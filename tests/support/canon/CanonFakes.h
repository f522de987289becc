#pragma once

// Stand-ins for what the Canon jobs read of the print run: a band source that
// serves a page image in bands of given heights, a Canon media with settings
// and tables, and a printer handle's answers.

#include "canon/cpca/MVXCanonBandSource.h"
#include "canon/cpca/MVXCanonJobMedia.h"
#include "canon/cpca/MVXCanonJobPrinter.h"

#include <QImage>
#include <QList>
#include <QString>

namespace canontest {

// Serves `page` top to bottom in bands of the given heights (the last band is
// cut at the page's bottom); page points map to pixels with `pixelsPerPoint`.
class FakeBands final : public MVXCanonBandSource
{
public:
    FakeBands(QImage page, QList<int> bandRows, double pixelsPerPoint = 1.0);
    QImage nextBand(QRectF &bandRect) override;
    QPointF transformPoint(const QPointF &pagePoint) const override;

    int bandsServed = 0;

private:
    QImage _page;
    QList<int> _bandRows;
    double _pixelsPerPoint;
    int _top = 0;
};

class FakeMedia final : public MVXCanonJobMedia
{
public:
    uint16_t cpcaType = 0x0123;
    uint16_t mediaNumber = 0x0456;
    QByteArray uniqueBytes = QByteArray(16, '\x5A');
    quint64 pageDrying = 0;
    quint64 drying = 0;
    quint64 rollMargin = 0;
    quint64 cutting = 0;

    QByteArray mediaID() const override;
    quint64 pageDryingTime() const override { return pageDrying; }
    quint64 dryingTime() const override { return drying; }
    quint64 rollPaperMargin() const override { return rollMargin; }
    quint64 cuttingAdjustment() const override { return cutting; }
    // Each table is its slot's name and the quality, so tests see which went where.
    QByteArray inputGammaTable() const override { return "gamma-in"; }
    QByteArray CSCTableForQuality(const MVXQualityResolution &q) const override { return table("csc", q); }
    QByteArray outputGammaTableForQuality(const MVXQualityResolution &q) const override { return table("gamma-out", q); }
    QByteArray resolutionConversionTableForQuality(const MVXQualityResolution &q) const override
    {
        return table("resolution", q);
    }
    QByteArray errorDiffusionTableForQuality(const MVXQualityResolution &q) const override { return table("diffusion", q); }
    // The media cannot give this one.
    QByteArray indexDataTableForQuality(const MVXQualityResolution &) const override { return {}; }

private:
    static QByteArray table(const char *name, const MVXQualityResolution &quality);
};

class FakePrinter final : public MVXCanonJobPrinter
{
public:
    qint16 machine = 0;
    qint16 group = 0;
    bool hdd = false;
    bool uniqueMediaType = false;
    bool unicodePanel = false;

    qint16 machineID() const override { return machine; }
    qint16 groupID() const override { return group; }
    bool hasHDD() const override { return hdd; }
    bool supportsUniqueMediaType() const override { return uniqueMediaType; }
    bool panelSupportsLanguageUnicode(const QLocale &, bool unicode) const override { return unicode && unicodePanel; }
};

// A page with structure for the compressors: stripes, a gradient and noise, no pure white rows.
QImage testPage(int width, int height, quint32 seed);

} // namespace canontest
