#pragma once

#include "canon/ivec/MVXIVECCommandDocument.h"
#include "platform/Error.h"
#include "printers/papersources/MVXMargins.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MVXRasterCompressor;

// One print run for a Canon IVEC printer: XML command documents and, per page,
// a block of raster data whose rows are compressed by the maker's raster
// compression library. Every byte leaves through the output block, called
// synchronously on the caller's thread; the job writes nothing else anywhere.
//
// Calling order: the setters, startJob once; per page startPage,
// compressBitmapBandRect per band (top to bottom, the caller appends each result
// to the page data), endPageError; finally endJob. Used from one thread.
//
// A failure sticks: after the output block refused bytes or a row could not be
// compressed, every later call that would send returns false with that first
// error and sends nothing, so a page with missing rows never reaches the
// printer and the job can never end well after losing data.
class MVXIVECJob
{
public:
    // Takes one block of printer data; false (with the error set, when given) refuses it.
    using OutputBlock = std::function<bool(const QByteArray &data, platform::Error *error)>;

    // `compressorPath`: the raster compression library, loaded by startJob.
    MVXIVECJob(OutputBlock block, QString compressorPath);
    ~MVXIVECJob();
    MVXIVECJob(const MVXIVECJob &) = delete;
    MVXIVECJob &operator=(const MVXIVECJob &) = delete;

    QString jobName() const { return _jobName; }
    void setJobName(const QString &name) { _jobName = name; }
    QString userName() const { return _userName; }
    void setUserName(const QString &name) { _userName = name; }
    QString computerName() const { return _computerName; }
    void setComputerName(const QString &name) { _computerName = name; }
    bool borderless() const { return _borderless; }
    void setBorderless(bool borderless) { _borderless = borderless; }
    quint64 printQuality() const { return _printQuality; }
    void setPrintQuality(quint64 quality) { _printQuality = quality; }
    quint64 horizontalGraphicsResolution() const { return _horizontalGraphicsResolution; }
    void setHorizontalGraphicsResolution(quint64 dpi) { _horizontalGraphicsResolution = dpi; }
    quint64 verticalGraphicsResolution() const { return _verticalGraphicsResolution; }
    void setVerticalGraphicsResolution(quint64 dpi) { _verticalGraphicsResolution = dpi; }
    quint64 printBitDepth() const { return _printBitDepth; }
    void setPrintBitDepth(quint64 bits) { _printBitDepth = bits; }
    quint64 paperSource() const { return _paperSource; }
    void setPaperSource(quint64 source) { _paperSource = source; }
    QString customPaperType() const { return _customPaperType; }
    void setCustomPaperType(const QString &type) { _customPaperType = type; }
    // The page size's IVEC dictionary (IVEC_ID, IVEC_MediaWidth, IVEC_MediaHeight in
    // hundredths of a millimetre); empty for a custom size.
    QVariantMap paperSizeDict() const { return _paperSizeDict; }
    void setPaperSizeDict(const QVariantMap &dict) { _paperSizeDict = dict; }
    // Millimetres; used whenever there is no page-size dictionary.
    QSizeF customPaperSize() const { return _customPaperSize; }
    void setCustomPaperSize(const QSizeF &sizeMm) { _customPaperSize = sizeMm; }
    // Millimetres; used only for borderless printing.
    MVXMargins margins() const { return _margins; }
    void setMargins(const MVXMargins &marginsMm) { _margins = marginsMm; }

    // Loads the compressor, checks the page geometry, then sends StartJob,
    // SetJobConfiguration and SetConfiguration, stopping at the first refusal.
    // Nothing is sent when the compressor is missing or the page size leaves no
    // print area.
    bool startJob(platform::Error *error);
    // The page prologue (reset, raster configuration, resolution, compression method).
    QByteArray startPage() const;
    // The band's rows (bandRect's height, truncated; rows from the top of the
    // bitmap, whose width is the row width), compressed per plane red, green,
    // blue, the first row of the band without a seed. An error when a row cannot
    // be compressed (the job then fails) or the band is larger than the bitmap.
    platform::Result<QByteArray> compressBitmapBandRect(const QImage &bitmap, const QRectF &bandRect);
    // Appends the page epilogue to `pageData`, sends SendData with its length,
    // then the page data.
    bool endPageError(QByteArray &pageData, platform::Error *error);
    bool endJob(platform::Error *error);

    // Command documents; each is built and returned, nothing is sent.
    QByteArray startPrintJob() const;
    static QByteArray setPrintJobConfiguration();
    // An error when the page size leaves no print area.
    platform::Result<QByteArray> setPrintConfiguration() const;
    static QByteArray sendPrintData(quint64 byteCount);
    static QByteArray endPrintJob();
    static QByteArray getPrintCapability();
    static QByteArray cancelPrintJob(const QString &jobID);
    // An empty job ID means none.
    static QByteArray getPrintConfiguration(const QString &jobID);
    static QByteArray getPrintStatus(const QString &jobID);
    static QByteArray startMaintenanceJob();
    static QByteArray setMaintenanceJobConfiguration(const QString &jobID);
    static QByteArray endMaintenanceJob(const QString &jobID);
    static QByteArray getMaintenanceStatus(const QString &jobID);
    static QByteArray testPrint(const QString &jobID);
    static QByteArray getDeviceCapability();

private:
    bool send(const QByteArray &data, platform::Error *error);
    bool fail(platform::Error failure, platform::Error *error);
    bool failed(platform::Error *error) const;

    OutputBlock _block;
    QString _compressorPath;
    std::shared_ptr<MVXRasterCompressor> _compressor;
    std::optional<platform::Error> _failure;

    QString _jobName;
    QString _userName;
    QString _computerName;
    bool _borderless = false;
    quint64 _printQuality = 0;
    quint64 _horizontalGraphicsResolution = 0;
    quint64 _verticalGraphicsResolution = 0;
    quint64 _printBitDepth = 0;
    quint64 _paperSource = 0;
    QString _customPaperType;
    QVariantMap _paperSizeDict;
    QSizeF _customPaperSize;
    MVXMargins _margins;
};
