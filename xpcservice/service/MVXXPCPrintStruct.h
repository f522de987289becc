#pragma once

#include "CborValue.h"
#include "MVXEpsonHTM/MVXEpsonPluginInterface.h"

#include <string>

// The print structure rebuilt in the service from a command 1 request's
// MVXXPCPrtStruct map, with every record and text it points to (owned here;
// they live for the plug-in call). A missing or mistyped entry reads as 0 or
// as absent. Not copyable or movable.
class MVXXPCPrintStruct
{
public:
    explicit MVXXPCPrintStruct(const CborValue *prtStruct);
    MVXXPCPrintStruct(const MVXXPCPrintStruct &) = delete;
    MVXXPCPrintStruct &operator=(const MVXXPCPrintStruct &) = delete;

    _tagPRTSTRUCT3 *record() { return &_record; }

private:
    void buildJobData(const CborValue *jobData);
    void buildCalibrationData(const CborValue *calibration);
    // Points `text`/`length` at the text under `key` of `map` when present.
    void text(const CborValue *map, const char *key, std::string &storage, const char *&text, std::int32_t &length);

    _tagPRTSTRUCT3 _record{};
    CborValue::Bytes _remoteBytes;
    tagRCMDSTRUCT _remoteCommand{};
    tagCUTCMD _cutCommand{};
    tagTRIMINFO _trimInfo{};
    tagMEDIAOPT _mediaOptions{};
    tagJOBDATA _jobData{};
    CborValue::Bytes _inkSet;
    std::string _texts[6];
    tagBRSData_3 _calibration{};
    std::string _calibrationTexts[3];
};
