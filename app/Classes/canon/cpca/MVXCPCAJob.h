#pragma once

#include "CPCAJobData.h"
#include "canon/cpca/MVXGAROJob.h"
#include "platform/Error.h"
#include "printers/papersources/MVXMargins.h"
#include "printers/qualities/MVXQualityResolution.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class MVXCanonBandSource;
class MVXCanonJobMedia;
class MVXCanonJobPrinter;

// One print job for a Canon printer that speaks CPCA: fills the CPCA job
// attribute record from the print settings, writes the job header, runs an
// inner GARO job whose output it wraps into CPCA data packets, and writes the
// trailer. Every byte leaves through the output block, called synchronously on
// the caller's thread. Used from one thread.
//
// Calling order: the setters, startJob, sendPage once per page (or per cut
// segment, after setCustomMediaSize with the segment's length), endJob.
//
// A failure sticks: after the output block refused bytes, later pages send
// nothing, sendPage answers false and endJob answers false without a trailer.
class MVXCPCAJob
{
public:
    // (bytes, byte count, error out or null) -> false refuses them.
    using OutputBlock = std::function<bool(const uint8_t *bytes, uint64_t count, platform::Error *error)>;

    // None when the attribute record cannot be opened.
    static std::unique_ptr<MVXCPCAJob> create(OutputBlock block);
    ~MVXCPCAJob();
    MVXCPCAJob(const MVXCPCAJob &) = delete;
    MVXCPCAJob &operator=(const MVXCPCAJob &) = delete;

    QString jobName() const { return _jobName; }
    void setJobName(const QString &name) { _jobName = name; }
    QString jobOwner() const { return _jobOwner; }
    void setJobOwner(const QString &owner) { _jobOwner = owner; }
    // The media must live until the job has ended.
    void setPrintMedia(std::shared_ptr<const MVXCanonJobMedia> media) { _printMedia = std::move(media); }
    // Machine and group, copies on a hard disk, and the panel's character codes for `locale`.
    void setPrinterHandle(const MVXCanonJobPrinter &printer, const QLocale &locale = QLocale());
    void setMargins(const MVXMargins &marginsMm) { _margins = marginsMm; }
    void setInputTray(qint16 trayID) { _attributes.TrayAlias = trayID; }
    void setMediaSizeID(quint16 cpcaID) { _attributes.MdType.Size = cpcaID; }
    // Millimetres; lengths under 203.3 mm are sent as 203.2 mm.
    void setCustomMediaSize(const QSizeF &sizeMm);
    void setInputResolutionQualityResolution(const QSizeF &dpi, const MVXQualityResolution &quality);
    void setNumberOfCopies(quint16 copies) { _attributes.JobCopies = copies; }
    void setAutoCut(bool autoCut) { _attributes.MediumCuttingType = autoCut ? 2 : 1; }
    // Millimetres: the roll width's index in the printer's table, 65534 when it has none.
    void setBorderlessRollWidth(double widthMm);
    // Page points of the lines to print across the page; empty for none.
    void setManualCuttingPositions(const QList<double> &positionsPt) { _manualCuttingPositions = positionsPt; }
    QList<double> manualCuttingPositions() const { return _manualCuttingPositions; }
    // GARO page names of CPCA page-size IDs (none: every page is a custom size).
    void setPageNameLookup(MVXGAROJob::PageNameLookup lookup) { _pageNames = std::move(lookup); }

    // Media type, drying, margin, cutting and name fields from the media and the names.
    void validateAttributes();
    std::optional<QByteArray> headerData(platform::Error *error);
    std::optional<QByteArray> trailerData(platform::Error *error);
    // Big-endian UTF-16 of the text; none when the encoder cannot convert it.
    static std::optional<QByteArray> convertToUnicode(const QString &text);

    // `error` (or null) receives the output block's errors until endJob.
    bool startJob(platform::Error *error);
    // False when the page could not be sent whole (or the job failed before).
    bool sendPage(MVXCanonBandSource &bands);
    // False when any step of the job failed or the trailer was refused.
    bool endJob(platform::Error *error);

    const attributesM2 &attributes() const { return _attributes; }
    uint64_t jobOctets() const { return _theJobOctets; }

private:
    explicit MVXCPCAJob(OutputBlock block);
    int32_t sendChunk(const uint8_t *bytes, uint64_t count, bool last);
    bool output(const QByteArray &bytes, platform::Error *error);
    std::optional<QByteArray> encode(bool trailer, platform::Error *error);

    OutputBlock _block;
    attributesM2 _attributes{};
    bool _open = false;
    std::unique_ptr<MVXGAROJob> _garo;
    MVXGAROJob::PageNameLookup _pageNames;
    uint64_t _theJobOctets = 0;
    std::optional<platform::Error> _failure; // the first failure of the job
    platform::Error *_jobError = nullptr;
    QSizeF _inputResolution;
    MVXQualityResolution _qualityResolution;
    bool _supportsUniqueMediaType = false;
    bool _panelSupportsUnicodeLanguage = false;
    QString _jobName;
    QString _jobOwner;
    std::shared_ptr<const MVXCanonJobMedia> _printMedia;
    MVXMargins _margins;
    QList<double> _manualCuttingPositions;
};
