/*
 * Packs the plug-in's records into CBOR maps that can travel to the service process. An address
 * means nothing in another process, so whatever a record points to goes by content: nested records
 * as nested maps, texts and blocks as values of their own. A null pointer leaves its key out,
 * which keeps "none" apart from "empty" for the reader. xpcPrintStruct is the largest builder and
 * calls those for media options and job data; the halftone, rectangle and calibration request
 * builders stand alone. The records are only read, and no state is kept between calls.
 */
#include "MVXXPCRecords.h"

#include "MVXEpsonHTM/MVXEpsonKeyTables.h"
#include "MVXEpsonHTM/MVXXPCProtocol.h"

using namespace mvxkey;

namespace {

// The parameter widens 32-bit fields without changing their value: a signed -1 stays -1, and an
// unsigned field with all bits set stays 4294967295.
CborValue integer(std::int64_t value)
{
    return CborValue::integer(value);
}

// A text of the records (null for none) with its byte length.
void insertText(CborValue &map, const char *key, const char *text, std::int32_t length)
{
    // The length decides, not a NUL: "Report" with length 3 goes as "Rep", and the buffer must
    // hold at least that many bytes. A negative length counts as 0, since the cast would turn it
    // into a huge size. A text of length 0 is still inserted, as an empty one.
    if (text != nullptr)
        map.insert(key, CborValue::text(std::string(text, static_cast<std::size_t>(length > 0 ? length : 0))));
}

// A NUL-terminated text, when there is one.
void insertText(CborValue &map, const char *key, const char *text)
{
    // Here the text is read up to its NUL, so the buffer must contain one.
    if (text != nullptr)
        map.insert(key, CborValue::text(text));
}

} // namespace

// Writes the plain fields unconditionally, then one nested value for each pointer that is set.
CborValue MVXXPCRecords::xpcPrintStruct(const _tagPRTSTRUCT3 &p)
{
    CborValue map = CborValue::map();
    // Fields that are pairs are split over two keys, first before second: a sourceResolution of
    // 360 and 720 gives 360 under MVXEpsonSourceResH and 720 under MVXEpsonSourceResV.
    map.insert(MVXEpsonInputFormat, integer(p.inputFormat))
        .insert(MVXEpsonOutputFormat, integer(p.outputFormat))
        .insert(MVXEpsonSourceResH, integer(p.sourceResolution.first))
        .insert(MVXEpsonSourceResV, integer(p.sourceResolution.second))
        .insert(MVXEpsonPrintResH, integer(p.printResolution.first))
        .insert(MVXEpsonPrintResV, integer(p.printResolution.second))
        .insert(MVXEpsonPaperWidth, integer(p.paperSize.first))
        .insert(MVXEpsonPaperHeight, integer(p.paperSize.second))
        .insert(MVXEpsonPrintWidth, integer(p.printSize.first))
        .insert(MVXEpsonPrintHeight, integer(p.printSize.second))
        .insert(MVXEpsonLeftMargin, integer(p.margins.first))
        .insert(MVXEpsonTopMargin, integer(p.margins.second))
        .insert(MVXEpsonMediaType, integer(p.mediaType))
        .insert(MVXEpsonColorDepth, integer(p.colorDepth))
        .insert(MVXEpsonNumCopies, integer(p.numCopies))
        .insert(MVXEpsonMediaSource, integer(p.mediaSource))
        .insert(MVXEpsonMediaSize, integer(p.mediaSize))
        .insert(MVXEpsonOutputTrayID, integer(p.outputTrayID))
        .insert(MVXEpsonMicroWeave, integer(p.microWeave))
        .insert(MVXEpsonExtendedOptions, integer(p.extendedOptions))
        .insert(MVXEpsonExtendedOptions2, integer(p.extendedOptions2))
        .insert(MVXXPCExtPrintAreaX, integer(p.extendedPrintArea.first))
        .insert(MVXXPCExtPrintAreaY, integer(p.extendedPrintArea.second))
        .insert(MVXEpsonLUTFormat, integer(p.lutFormat))
        .insert(MVXEpsonTrimLeftMargin, integer(p.trimLeftMargin));
    // The count gets no key of its own, because the byte string carries its length. The record
    // must have count readable bytes behind it.
    if (p.remoteCommand != nullptr)
        map.insert(MVXEpsonRemoteCommand, CborValue::bytes(p.remoteCommand->bytes, p.remoteCommand->count));
    // The three numbers travel together or not at all, so the presence of the key alone says
    // whether there is a cut command.
    if (const tagCUTCMD *cut = p.cutCommand) {
        map.insert(MVXEpsonCutCommand, CborValue::map()
                                           .insert(MVXXPCCutCmdOption, integer(cut->option))
                                           .insert(MVXXPCCutCmdTop, integer(cut->top))
                                           .insert(MVXXPCCutCmdBottom, integer(cut->bottom)));
    }
    // Options with no flag set still produce a map, holding just a flag field of 0, which differs
    // from having no options.
    if (p.mediaOptions != nullptr)
        map.insert(MVXEpsonMediaOptions, xpcMediaOptStruct(*p.mediaOptions));
    if (p.jobData != nullptr)
        map.insert(MVXEpsonJobData, xpcJobDataStruct(*p.jobData));
    if (const tagTRIMINFO *t = p.trimInfo) {
        map.insert(MVXEpsonTrimInfo, CborValue::map()
                                         .insert(MVXXPCTrimAreaX, integer(t->baseAreaWidth))
                                         .insert(MVXXPCTrimAreaY, integer(t->baseAreaHeight))
                                         .insert(MVXXPCTrimAreaExX, integer(t->baseAreaExWidth))
                                         .insert(MVXXPCTrimAreaExY, integer(t->baseAreaExHeight))
                                         .insert(MVXXPCTrimOffsetX, integer(t->layoutOffsetFirst))
                                         .insert(MVXXPCTrimOffsetY, integer(t->layoutOffsetSecond)));
    }
    // A record whose three texts are all null still gives an empty map under its key, so the
    // service can tell that calibration data was present.
    if (const tagBRSData_3 *c = p.calibrationData) {
        CborValue calibration = CborValue::map();
        insertText(calibration, mvxxpc::calibCdgPathKey, c->cdgPath);
        insertText(calibration, mvxxpc::calibIpAddressKey, c->ipAddress);
        insertText(calibration, mvxxpc::calibDirectoryPathKey, c->lpszDirectoryPath);
        // Inserted only once it is filled, so the print map receives the finished texts.
        map.insert(mvxxpc::calibDataKey, calibration);
    }
    return map;
}

// This record is packed without any pointer or flag test, so the map has the same keys for every
// page.
CborValue MVXXPCRecords::xpcHalftoneStruct(const tagHTSTRUCT3 &h)
{
    return CborValue::map()
        .insert(MVXEpsonColorCorrection, integer(h.colorCorrection))
        .insert(MVXEpsonHalftoneType, integer(h.halftoneType))
        .insert(MVXEpsonBrightness, integer(h.brightness))
        .insert(MVXEpsonContrast, integer(h.contrast))
        .insert(MVXEpsonSaturation, integer(h.saturation))
        .insert(MVXEpsonRStrength, integer(h.rStrength))
        .insert(MVXEpsonGStrength, integer(h.gStrength))
        .insert(MVXEpsonBStrength, integer(h.bStrength))
        .insert(MVXEpsonGamma, integer(h.gamma))
        .insert(MVXEpsonOsCMM, integer(h.osCMM))
        .insert(MVXEpsonRemainingPages, integer(h.remainingPages))
        .insert(MVXEpsonPageOption, integer(h.pageOption));
}

// Carries edges and not a size: a rectangle 100 wide that starts at left 20 has right 120. bandOut
// uses it for the clip as well as for the band.
CborValue MVXXPCRecords::xpcRect(const _RECT &r)
{
    return CborValue::map()
        .insert(MVXXPCRectLeft, integer(r.left))
        .insert(MVXXPCRectTop, integer(r.top))
        .insert(MVXXPCRectRight, integer(r.right))
        .insert(MVXXPCRectBottom, integer(r.bottom));
}

// Sends only the values whose flag bit is set, together with the flags themselves.
CborValue MVXXPCRecords::xpcMediaOptStruct(const tagMEDIAOPT &m)
{
    CborValue map = CborValue::map();
    // A value whose bit is clear is left out even when it is not 0, because the flag and not the
    // number says whether the option is present. The lambda writes into the map above by
    // reference.
    const auto take = [&](std::uint32_t flag, const char *key, std::int64_t value) {
        if ((m.flags & flag) != 0)
            map.insert(key, integer(value));
    };
    take(MVXEpsonMediaOptionDensityAdjustment, MVXEpsonDensityAdjustment, m.densityAdjustment);
    take(MVXEpsonMediaOptionFeedingOffset, MVXEpsonFeedingOffset, m.feedingOffset);
    take(MVXEpsonMediaOptionPathDelayTime, MVXEpsonPathDelayTime, m.pathDelayTime);
    take(MVXEpsonMediaOptionCuttingAdjustment, MVXEpsonCuttingAdjustment, m.cuttingAdjustment);
    take(MVXEpsonMediaOptionPageDelayTime, MVXEpsonPageDelayTime, m.pageDelayTime);
    take(MVXEpsonMediaOptionAutoDuplexDelayTime, MVXEpsonAutoDuplexDelayTime, m.autoDuplexDelayTime);
    take(MVXEpsonMediaOptionPaperThickness, MVXEpsonPaperThickness, m.paperThickness);
    take(MVXEpsonMediaOptionVacuumIntensity, MVXEpsonVacuumIntensity, m.vacuumIntensity);
    take(MVXEpsonMediaOptionPlatenGapMode, MVXEpsonPlatenGapMode, m.platenGapMode);
    take(MVXEpsonMediaOptionFeedRollerType, MVXEpsonFeedRollerType, m.feedRollerType);
    take(MVXEpsonMediaOptionRollTensionMode, MVXEpsonRollTensionMode, m.rollTensionMode);
    take(MVXEpsonMediaOptionNumOverprint, MVXEpsonNumOverprint, m.numOverprint);
    // The flags go whole, including bits that none of the tests above look at. With just the
    // density bit set and a value of 2896, the map holds two keys: the density and this field.
    return map.insert(MVXXPCMediaOptField, integer(m.flags));
}

CborValue MVXXPCRecords::xpcJobDataStruct(const tagJOBDATA &j)
{
    CborValue map = CborValue::map();
    // The ink set is binary and goes as bytes, with a negative length taken as 0, as for the texts
    // below.
    if (j.inkSetData != nullptr)
        map.insert(MVXEpsonInkSetData,
                   CborValue::bytes(j.inkSetData, static_cast<std::size_t>(j.inkSetDataLength > 0 ? j.inkSetDataLength : 0)));
    // These texts come with explicit lengths and so use the overload that does not look for a NUL.
    insertText(map, MVXEpsonOwnerName, j.ownerName, j.ownerNameLength);
    insertText(map, MVXEpsonDocumentName, j.documentName, j.documentNameLength);
    insertText(map, MVXEpsonHostName, j.hostName, j.hostNameLength);
    insertText(map, MVXEpsonVenderInfo, j.vendorInfo, j.vendorInfoLength);
    insertText(map, MVXEpsonOSVerInfo, j.osVersionInfo, j.osVersionInfoLength);
    insertText(map, MVXEpsonMediaInfo, j.mediaInfo, j.mediaInfoLength);
    // These two numbers are written even when all the pointers are null, so the map is never
    // empty.
    return map.insert(MVXEpsonHostNameType, integer(j.hostNameType)).insert(MVXEpsonJobID, integer(j.jobID));
}

// Shares its address and directory keys with the calibration data in xpcPrintStruct; the two do
// not clash, because each map sits under an outer key of its own.
CborValue MVXXPCRecords::xpcCalibRequest(const tagCALIBREQUEST &c)
{
    CborValue map = CborValue::map();
    insertText(map, mvxxpc::calibIsvPathKey, c.isvPath);
    insertText(map, mvxxpc::calibIpAddressKey, c.ipAddress);
    insertText(map, mvxxpc::calibDirectoryPathKey, c.lpszDirectoryPath);
    // The connection field has no "none" state, so it is sent even when all the texts are missing.
    return map.insert(mvxxpc::calibTcpIpConnectionKey, integer(c.tcpIpConnection));
}
