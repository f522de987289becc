#pragma once

#include "printing/canon/MVXCanonPrintSettings.h"
#include "printing/bands/MVXPageColumns.h"
#include "printing/operation/MVXPrintEncoder.h"

#include <QByteArray>
#include <QCoreApplication>

#include <memory>

class MVXIVECJob;
class MVXPrintMediaEpson;
class MVXPrintQualityEpson;

// The print run's encoder for the Canon printers that speak IVEC (described
// by printer-definition and media XML): one IVEC job for the run; each
// page's compressed bands are gathered into one page data block handed to
// the job at the end of the page. Rows below the printable height (the page
// height less the bottom margin, at the vertical input resolution) are not
// sent; a band reaching past it sends only its rows above it.
class MVXIVECPrintEncoder final : public MVXPrintEncoder
{
public:
    // An error when the media or quality is not one of media XML, there is
    // no paper source or page size, or the quality's ICC profile for the ink
    // set cannot be loaded.
    static platform::Result<std::shared_ptr<MVXPrintEncoder>> create(const MVXCanonPrintSettings &settings);
    // Where the application finds the maker's raster compression library:
    // beside the application's libraries ("lib/folvio" beside the folder of
    // the program, `programFolder`; by default the running one's).
    static QString installedCompressorPath(const QString &programFolder = QCoreApplication::applicationDirPath());
    ~MVXIVECPrintEncoder() override;

    QSizeF resolution() const override { return _inputResolution; }
    QByteArray outputProfile() const override { return _outputProfile; }
    // Pages print whole: never laid out by their extents nor cut into segments.
    bool usesPageExtentsAndCuts() const override { return false; }
    platform::Result<void> startJob(OutputBlock output) override;
    platform::Result<void> startPage(QSizeF size) override;
    platform::Result<void> sendBand(const QImage &band, const QRectF &destination) override;
    platform::Result<void> endPage() override;
    // The bands compressed so far end the page.
    void abortPage() override;
    platform::Result<void> endJob() override;

    // The bottom of the printable rows, dots from the page's top (T + P).
    qint64 printableLimitDots() const { return _printableLimit; }

private:
    MVXIVECPrintEncoder(const MVXCanonPrintSettings &settings, std::shared_ptr<MVXPrintMediaEpson> media,
                        std::shared_ptr<MVXPrintQualityEpson> quality, QByteArray outputProfile);

    MVXCanonPrintSettings _settings;
    std::shared_ptr<MVXPrintMediaEpson> _media;
    std::shared_ptr<MVXPrintQualityEpson> _quality;
    QByteArray _outputProfile;
    QSizeF _inputResolution;
    qint64 _printableLimit = 0;
    std::unique_ptr<MVXIVECJob> _job;
    OutputBlock _output;
    QByteArray _pageData;
    MVXPageColumns _columns;
};
