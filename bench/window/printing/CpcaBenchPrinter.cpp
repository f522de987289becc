/*
 * Prints one page through the CPCA encoder and counts the bands, pixels and bytes that come out.
 * The encoder is created first because its output profile and resolution set up the drawing; the
 * iterator then passes each drawn band straight to the job. An early return leaves the page marked
 * as not printed.
 */
#include "CpcaBenchPrinter.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/qualities/MVXPrintQualityCanon.h"
#include "printing/bands/MVXViewIterator.h"
#include "printing/canon/MVXCPCAPrintEncoder.h"
#include "window/printing/MVXDocumentPrintSource.h"

#include <QUrl>

#include <cmath>
#include <optional>

CpcaBenchPrinter::CpcaBenchPrinter(double dpi) : _dpi(dpi) {}

CpcaBenchPrinter::Page CpcaBenchPrinter::print(BenchDocuments::Document &document)
{
    Page page;
    if (!_model.isValid())
        return page;
    const QSizeF paper = document.pageSize;
    // Points become millimetres: 612 x 792 gives 215.9 x 279.4.
    MVXCanonPrintSettings settings =
        _model.plainPaperSettings(2, MVXPageSize::initWithCustomSize(paper / 72.0 * 25.4));
    // Plain Paper's normal quality, rendered at the resolution asked for.
    const auto *normal = dynamic_cast<const MVXPrintQualityCanon *>(settings.quality.get());
    if (!normal)
        return page;
    // A copy, because replacing the quality below may release the object that normal points to.
    MVXQualitySubtype subtype = normal->subtypes().first();
    subtype.inputResolution = QSizeF(_dpi, _dpi);
    settings.quality =
        MVXPrintQualityCanon::initWithSubtypes({subtype}, QUrl::fromLocalFile(canontest::printerProfilePath()));
    auto encoder = MVXCPCAPrintEncoder::create(settings);
    if (!encoder.ok())
        return page;
    MVXPrintEncoder &language = **encoder;
    _profile = language.outputProfile();

    MVXDocumentPrintSource source(document.cells.canvas());
    source.setOutputProfile(_profile);
    if (!language.startJob([&](QByteArrayView bytes) {
            page.bytes += bytes.size();
            return true;
        }).ok())
        return page;
    bool sent = true;
    {
        MVXViewIterator iterator(*source.viewForPageAtIndex(0));
        iterator.prepareWithResolution(language.resolution());
        language.beginPage({});
        iterator.enumerateBandsWithCuts(
            std::nullopt, [&](bool, QSizeF size) { return language.startPage(size).ok(); },
            [&](const QImage &band, const QRectF &destination) {
                ++page.bands;
                page.pixels += qint64(band.width()) * band.height();
                // The band is sent before the earlier result is looked at, so one failure is
                // remembered but later bands still go out.
                sent = language.sendBand(band, destination).ok() && sent;
            },
            [&] { return language.endPage().ok(); });
    }
    // endJob() stands first so that the job is ended even when a band failed.
    page.printed = language.endJob().ok() && sent && source.pageDrawingFailures(0).ok();
    return page;
}
