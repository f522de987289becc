/*
 * Turns a CBOR map into the linked C records that a plug-in takes. Plain numbers are copied
 * straight into the main record, while bytes, texts and nested maps are first stored in members,
 * and the main record then points at those members. Since the records hold raw pointers into this
 * same object, it must outlive each use of record(), and the stored strings and byte buffers must
 * not change once their address has been taken.
 */
#include "MVXXPCPrintStruct.h"

#include "MVXEpsonHTM/MVXEpsonKeyTables.h"
#include "MVXEpsonHTM/MVXXPCProtocol.h"
#include "MVXXPCRequest.h"

using namespace mvxkey;
using MVXXPCRequest::int32;
using MVXXPCRequest::uint32;

// The map may be null, as when the request has none: the readers then give 0 or nullptr, so the
// numbers are 0 and the pointers to nested records stay null from the member initialisers.
MVXXPCPrintStruct::MVXXPCPrintStruct(const CborValue *p)
{
    _record.kind = 11;
    _record.inputFormat = int32(p, MVXEpsonInputFormat);
    _record.outputFormat = int32(p, MVXEpsonOutputFormat);
    _record.sourceResolution = {int32(p, MVXEpsonSourceResH), int32(p, MVXEpsonSourceResV)};
    _record.printResolution = {int32(p, MVXEpsonPrintResH), int32(p, MVXEpsonPrintResV)};
    _record.paperSize = {int32(p, MVXEpsonPaperWidth), int32(p, MVXEpsonPaperHeight)};
    _record.printSize = {int32(p, MVXEpsonPrintWidth), int32(p, MVXEpsonPrintHeight)};
    _record.extendedPrintArea = {int32(p, MVXXPCExtPrintAreaX), int32(p, MVXXPCExtPrintAreaY)};
    _record.margins = {int32(p, MVXEpsonLeftMargin), int32(p, MVXEpsonTopMargin)};
    _record.mediaType = int32(p, MVXEpsonMediaType);
    _record.colorDepth = int32(p, MVXEpsonColorDepth);
    _record.numCopies = int32(p, MVXEpsonNumCopies);
    _record.microWeave = uint32(p, MVXEpsonMicroWeave);
    _record.extendedOptions = uint32(p, MVXEpsonExtendedOptions);
    _record.mediaSource = int32(p, MVXEpsonMediaSource);
    _record.mediaSize = int32(p, MVXEpsonMediaSize);
    _record.reserved92 = -1;
    // The bytes are copied before their address and size are taken; a later change to _remoteBytes
    // could leave the pointer stale. An empty byte string still attaches a record, with length 0,
    // whereas a missing entry leaves the pointer null.
    if (const CborValue *remote = MVXXPCRequest::entry(p, MVXEpsonRemoteCommand, CborValue::Type::Bytes)) {
        _remoteBytes = remote->toBytes();
        _remoteCommand = {_remoteBytes.data(), static_cast<std::uint32_t>(_remoteBytes.size())};
        _record.remoteCommand = &_remoteCommand;
    }
    _record.lutFormat = int32(p, MVXEpsonLUTFormat);
    // The pointer is set only when the map is there, so the plug-in can tell no cut command from
    // one whose values are all 0.
    if (const CborValue *cut = MVXXPCRequest::map(p, MVXEpsonCutCommand)) {
        _cutCommand = {1, static_cast<std::uint16_t>(MVXXPCRequest::integer(cut, MVXXPCCutCmdOption)),
                       int32(cut, MVXXPCCutCmdTop), int32(cut, MVXXPCCutCmdBottom)};
        _record.cutCommand = &_cutCommand;
    }
    _record.trimLeftMargin = int32(p, MVXEpsonTrimLeftMargin);
    // Many of these fields are 16 bits wide, and the casts keep the low 16 bits instead of
    // clamping: a paperThickness of 70000 would arrive as 4464. The signed casts keep small
    // negative values, so a feedingOffset of -5 stays -5.
    if (const CborValue *m = MVXXPCRequest::map(p, MVXEpsonMediaOptions)) {
        _mediaOptions.kind = 3;
        _mediaOptions.flags = uint32(m, MVXXPCMediaOptField);
        _mediaOptions.densityAdjustment = int32(m, MVXEpsonDensityAdjustment);
        _mediaOptions.feedingOffset = static_cast<std::int16_t>(int32(m, MVXEpsonFeedingOffset));
        _mediaOptions.pathDelayTime = static_cast<std::int16_t>(int32(m, MVXEpsonPathDelayTime));
        _mediaOptions.paperThickness = static_cast<std::uint16_t>(uint32(m, MVXEpsonPaperThickness));
        _mediaOptions.vacuumIntensity = static_cast<std::uint16_t>(uint32(m, MVXEpsonVacuumIntensity));
        _mediaOptions.cuttingAdjustment = int32(m, MVXEpsonCuttingAdjustment);
        _mediaOptions.pageDelayTime = static_cast<std::int16_t>(int32(m, MVXEpsonPageDelayTime));
        _mediaOptions.platenGapMode = static_cast<std::uint16_t>(uint32(m, MVXEpsonPlatenGapMode));
        _mediaOptions.feedRollerType = static_cast<std::uint16_t>(uint32(m, MVXEpsonFeedRollerType));
        _mediaOptions.autoDuplexDelayTime = static_cast<std::int16_t>(int32(m, MVXEpsonAutoDuplexDelayTime));
        _mediaOptions.rollTensionMode = static_cast<std::uint16_t>(uint32(m, MVXEpsonRollTensionMode));
        _mediaOptions.numOverprint = static_cast<std::uint16_t>(uint32(m, MVXEpsonNumOverprint));
        _record.mediaOptions = &_mediaOptions;
    }
    // buildJobData fills the member first, then the record is linked to it; without the map
    // jobData stays null.
    if (const CborValue *j = MVXXPCRequest::map(p, MVXEpsonJobData)) {
        buildJobData(j);
        _record.jobData = &_jobData;
    }
    if (const CborValue *t = MVXXPCRequest::map(p, MVXEpsonTrimInfo)) {
        _trimInfo = {1,
                     int32(t, MVXXPCTrimAreaX),
                     int32(t, MVXXPCTrimAreaY),
                     int32(t, MVXXPCTrimAreaExX),
                     int32(t, MVXXPCTrimAreaExY),
                     int32(t, MVXXPCTrimOffsetX),
                     int32(t, MVXXPCTrimOffsetY)};
        _record.trimInfo = &_trimInfo;
    }
    _record.outputTrayID = int32(p, MVXEpsonOutputTrayID);
    _record.extendedOptions2 = uint32(p, MVXEpsonExtendedOptions2);
    // This key comes from the mvxxpc protocol constants, not from the key tables used for the
    // entries above.
    if (const CborValue *c = MVXXPCRequest::map(p, mvxxpc::calibDataKey)) {
        buildCalibrationData(c);
        _record.calibrationData = &_calibration;
    }
}

void MVXXPCPrintStruct::buildCalibrationData(const CborValue *c)
{
    _calibration.kind = 3;
    // The two arrays run in parallel: keys[i] fills *fields[i] and is kept in
    // _calibrationTexts[i]. A new entry needs the same position in both, a larger loop bound and
    // another string in the member array.
    const char *const keys[] = {mvxxpc::calibCdgPathKey, mvxxpc::calibIpAddressKey, mvxxpc::calibDirectoryPathKey};
    const char **fields[] = {&_calibration.cdgPath, &_calibration.ipAddress, &_calibration.lpszDirectoryPath};
    for (int i = 0; i < 3; ++i) {
        // text() always wants a place for the length, but nothing here stores it, so the plug-in
        // gets these texts only as null-terminated pointers.
        std::int32_t length = 0;
        text(c, keys[i], _calibrationTexts[i], *fields[i], length);
    }
}

void MVXXPCPrintStruct::buildJobData(const CborValue *j)
{
    _jobData.kind = 4;
    // Copied into _inkSet so that the pointer and the length describe the same buffer for the life
    // of this object.
    if (const CborValue *inkSet = MVXXPCRequest::entry(j, MVXEpsonInkSetData, CborValue::Type::Bytes)) {
        _inkSet = inkSet->toBytes();
        _jobData.inkSetData = _inkSet.data();
        _jobData.inkSetDataLength = static_cast<std::int32_t>(_inkSet.size());
    }
    // Each text has its own slot in _texts. Using a slot twice would overwrite the text that an
    // earlier field still points to.
    text(j, MVXEpsonOwnerName, _texts[0], _jobData.ownerName, _jobData.ownerNameLength);
    text(j, MVXEpsonDocumentName, _texts[1], _jobData.documentName, _jobData.documentNameLength);
    text(j, MVXEpsonHostName, _texts[2], _jobData.hostName, _jobData.hostNameLength);
    _jobData.hostNameType = int32(j, MVXEpsonHostNameType);
    _jobData.jobID = uint32(j, MVXEpsonJobID);
    text(j, MVXEpsonVenderInfo, _texts[3], _jobData.vendorInfo, _jobData.vendorInfoLength);
    text(j, MVXEpsonOSVerInfo, _texts[4], _jobData.osVersionInfo, _jobData.osVersionInfoLength);
    text(j, MVXEpsonMediaInfo, _texts[5], _jobData.mediaInfo, _jobData.mediaInfoLength);
}

// When the entry is missing or is no text, the outputs are left alone, so the fields keep the null
// and 0 they were initialised with. Otherwise the text is copied into storage before the pointer
// is taken. The length counts bytes without the terminator: "Ann" gives 3, and an empty text gives
// a valid pointer with length 0.
void MVXXPCPrintStruct::text(const CborValue *map, const char *key, std::string &storage, const char *&text,
                             std::int32_t &length)
{
    const CborValue *value = MVXXPCRequest::entry(map, key, CborValue::Type::Text);
    if (value == nullptr)
        return;
    storage = value->toText();
    text = storage.c_str();
    length = static_cast<std::int32_t>(storage.size());
}
