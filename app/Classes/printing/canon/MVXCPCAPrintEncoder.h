#pragma once

#include "printers/papersources/MVXMargins.h"
#include "printers/qualities/MVXQualitySubtype.h"
#include "printing/canon/MVXCanonPrintSettings.h"
#include "printing/bands/MVXPageColumns.h"
#include "printing/operation/MVXPrintEncoder.h"

#include <memory>
#include <thread>

class MVXCanonBandHandoff;
class MVXCPCAJob;
class MVXPrintMediaCanon;

// The print run's encoder for Canon printers that speak CPCA: one CPCA job
// (around its GARO job) for the run, set up from the print settings; a sheet
// of a known page size is sent by its CPCA id, any other size (and every
// roll page or segment) with its own length. The CPCA job pulls each page's
// bands itself, on a thread of its own, while the run pushes them.
class MVXCPCAPrintEncoder final : public MVXPrintEncoder
{
public:
    // An error when the settings cannot print on a CPCA printer (no device
    // handle, a media or quality that is not the Canon model's, no paper
    // source or page size) or the quality's ICC profile for the ink set
    // cannot be loaded.
    static platform::Result<std::shared_ptr<MVXPrintEncoder>> create(const MVXCanonPrintSettings &settings);
    ~MVXCPCAPrintEncoder() override;

    QSizeF resolution() const override { return _subtype.inputResolution; }
    QByteArray outputProfile() const override { return _outputProfile; }
    // The printer keeps the copies on its hard disk: the CUPS job gets one.
    int cupsCopies(int requested) const override;
    // Only roll pages sent with their own length are laid out by their
    // extents, cut into segments and crossed by manual cut lines; sheets and
    // roll pages of a known size print whole.
    bool usesPageExtentsAndCuts() const override { return _customLengthPerPage; }
    // Roll segments between automatic cuts are counted by the receiver.
    quint64 progressPageCount(quint64 pages) const override;
    void beginPage(const QList<double> &manualCutRows) override;
    platform::Result<void> startJob(OutputBlock output) override;
    platform::Result<void> startPage(QSizeF size) override;
    platform::Result<void> sendBand(const QImage &band, const QRectF &destination) override;
    platform::Result<void> endPage() override;
    void abortPage() override;
    platform::Result<void> endJob() override;

    // The margins the job is given, millimetres (with the automatic-cut rule).
    MVXMargins jobMarginsMm() const { return _marginsMm; }

private:
    MVXCPCAPrintEncoder(const MVXCanonPrintSettings &settings, std::shared_ptr<MVXPrintMediaCanon> media,
                        const MVXQualitySubtype &subtype, QByteArray outputProfile);
    bool finishPage();
    platform::Error jobError(const QString &fallback) const;

    MVXCanonPrintSettings _settings;
    std::shared_ptr<MVXPrintMediaCanon> _media;
    // Kept for the whole run: the job refers to its quality resolution.
    MVXQualitySubtype _subtype;
    QByteArray _outputProfile;
    MVXMargins _marginsMm;
    // A roll page size without CPCA id: every page or segment has its own length.
    bool _customLengthPerPage = false;
    // The page's manual cut rows, and the page row where the next segment begins.
    QList<double> _manualCutRows;
    double _nextSegmentRow = 0;
    // The segment begun leaves no paper: its bands go nowhere.
    bool _skippingPage = false;
    MVXPageColumns _columns;
    std::unique_ptr<MVXCPCAJob> _job;
    OutputBlock _output;
    platform::Error _outputError;
    bool _outputFailed = false;
    std::unique_ptr<MVXCanonBandHandoff> _handoff;
    std::thread _pageThread;
    bool _pageSent = false;
};
