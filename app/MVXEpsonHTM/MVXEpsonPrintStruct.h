#pragma once

#include "MVXEpsonHTM/MVXEpsonPluginInterface.h"

#include <QByteArray>
#include <QVariantMap>

#include <memory>

class MVXEpsonJobDataRecord;

// The print structure of a job, built from the print-info dictionary, with every
// record it points to: the remote command bytes, cut command, media options, job
// data and trim info are copies owned by this object, so nothing the plug-in
// reads depends on the caller's values staying alive. Freed with the object (in
// place of a free call paired by hand). Not copyable or movable: the record
// points into the object.
class MVXEpsonPrintStruct
{
public:
    explicit MVXEpsonPrintStruct(const QVariantMap &printInfo);
    ~MVXEpsonPrintStruct();
    MVXEpsonPrintStruct(const MVXEpsonPrintStruct &) = delete;
    MVXEpsonPrintStruct &operator=(const MVXEpsonPrintStruct &) = delete;

    _tagPRTSTRUCT3 *record() { return &_record; }
    const _tagPRTSTRUCT3 &constRecord() const { return _record; }

    // Points the calibration-data field at `data` (not owned; it must outlive
    // the plug-in call), or clears it with nullptr.
    void setCalibrationData(const tagBRSData_3 *data) { _record.calibrationData = data; }

    // The command bytes the remote command points at (empty without one).
    const QByteArray &remoteCommandBytes() const { return _remoteBytes; }

private:
    _tagPRTSTRUCT3 _record{};
    QByteArray _remoteBytes;
    tagRCMDSTRUCT _remoteCommand{};
    tagCUTCMD _cutCommand{};
    tagTRIMINFO _trimInfo{};
    tagMEDIAOPT _mediaOptions{};
    std::unique_ptr<MVXEpsonJobDataRecord> _jobData;
};
