/*
 * Fills the plug-in's print structure from the print-info dictionary. Plain numbers are copied
 * through MVXEpsonRecords, where a missing key reads as 0. Optional sub-records are first stored
 * in members of the object, and the structure then points at those members; without their key the
 * pointer stays null. The work is done in the constructor, except for the calibration data, which
 * is set later through setCalibrationData.
 */
#include "MVXEpsonPrintStruct.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonJobDataRecord.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"
#include "platform/Assert.h"

#include <QSizeF>

namespace {

// A record kept in a data object that does not hold one is a caller's fault,
// logged and left out of the structure.
template<typename Record>
const Record *recordIn(const QVariantMap &info, const QString &key, std::optional<Record> (*read)(const QByteArray &),
                       Record &storage)
{
    // An absent key is normal and gives null without a log entry.
    if (!info.contains(key))
        return nullptr;
    const std::optional<Record> record = read(info.value(key).toByteArray());
    FOLVIO_CHECK(record.has_value(), qPrintable(key + QStringLiteral(" holds no record")), return nullptr);
    // The result points at the caller's storage, because the local optional is gone after the
    // return.
    storage = *record;
    return &storage;
}

} // namespace

MVXEpsonPrintStruct::MVXEpsonPrintStruct(const QVariantMap &info)
{
    using R = MVXEpsonRecords;
    _record.kind = 11;
    _record.inputFormat = R::int32(info, MVXEpsonInputFormat);
    _record.outputFormat = R::int32(info, MVXEpsonOutputFormat);
    _record.sourceResolution = {R::int32(info, MVXEpsonSourceResH), R::int32(info, MVXEpsonSourceResV)};
    _record.printResolution = {R::int32(info, MVXEpsonPrintResH), R::int32(info, MVXEpsonPrintResV)};
    _record.paperSize = {R::int32(info, MVXEpsonPaperWidth), R::int32(info, MVXEpsonPaperHeight)};
    _record.printSize = {R::int32(info, MVXEpsonPrintWidth), R::int32(info, MVXEpsonPrintHeight)};
    if (info.contains(MVXEpsonExtendedPrintArea)) {
        const QSizeF area = info.value(MVXEpsonExtendedPrintArea).toSizeF();
        // The rectangle starts at the origin, so its right and bottom are the truncated width and
        // height: 100.7 x 50.2 becomes 100 and 50.
        const _RECT r = R::rectFromRect(QRectF(QPointF(), area));
        _record.extendedPrintArea = {r.right, r.bottom};
    } else {
        // Relies on printSize having been filled above.
        _record.extendedPrintArea = _record.printSize;
    }
    _record.margins = {R::int32(info, MVXEpsonLeftMargin), R::int32(info, MVXEpsonTopMargin)};
    _record.mediaType = R::int32(info, MVXEpsonMediaType);
    _record.colorDepth = R::int32(info, MVXEpsonColorDepth);
    _record.numCopies = R::int32(info, MVXEpsonNumCopies);
    _record.microWeave = R::uint32(info, MVXEpsonMicroWeave);
    _record.extendedOptions = R::uint32(info, MVXEpsonExtendedOptions);
    _record.mediaSource = R::int32(info, MVXEpsonMediaSource);
    _record.mediaSize = R::int32(info, MVXEpsonMediaSize);
    _record.reserved92 = -1;
    if (info.contains(MVXEpsonRemoteCommand)) {
        const std::optional<QByteArray> bytes = R::remoteCommandBytesFromData(info.value(MVXEpsonRemoteCommand).toByteArray());
        // The check has no action to leave with, so the constructor goes on and the test below is
        // still needed.
        FOLVIO_CHECK(bytes.has_value(), "MVXEpsonRemoteCommand holds no remote command", );
        if (bytes) {
            // The bytes go into the member before their address is taken. Changing _remoteBytes
            // afterwards could move them and leave the remote command pointing at freed memory.
            _remoteBytes = *bytes;
            _remoteCommand = {reinterpret_cast<const std::uint8_t *>(_remoteBytes.constData()),
                              static_cast<std::uint32_t>(_remoteBytes.size())};
            _record.remoteCommand = &_remoteCommand;
        }
    }
    // Without a format of its own the lookup table uses the output format, which must be set by
    // now.
    _record.lutFormat = info.contains(MVXEpsonLUTFormat) ? R::int32(info, MVXEpsonLUTFormat) : _record.outputFormat;
    _record.cutCommand = recordIn(info, MVXEpsonCutCommand, &R::cutCommandFromData, _cutCommand);
    // A missing margin reads as 0.0 and gives 0.
    _record.trimLeftMargin = R::trimLeftMarginFromMillimetres(info.value(MVXEpsonTrimLeftMargin).toDouble());
    if (info.contains(MVXEpsonMediaOptions)) {
        _mediaOptions = R::mediaOptStructFromDict(info.value(MVXEpsonMediaOptions).toMap());
        _record.mediaOptions = &_mediaOptions;
    }
    if (info.contains(MVXEpsonJobData)) {
        // The job data record lives on the heap and stays owned here, since the structure keeps
        // the pointer that record() returns.
        _jobData = std::make_unique<MVXEpsonJobDataRecord>(info.value(MVXEpsonJobData).toMap());
        _record.jobData = _jobData->record();
    }
    _record.trimInfo = recordIn(info, MVXEpsonTrimInfo, &R::trimInfoFromData, _trimInfo);
    _record.outputTrayID = R::int32(info, MVXEpsonOutputTrayID);
    _record.extendedOptions2 = R::uint32(info, MVXEpsonExtendedOptions2);
}

// Defined here because the unique_ptr needs the complete MVXEpsonJobDataRecord to delete it, and
// the header only declares that class.
MVXEpsonPrintStruct::~MVXEpsonPrintStruct() = default;
