#pragma once

#include "CborValue.h"
#include "MVXEpsonHTM/MVXEpsonPluginInterface.h"

// The plug-in's records flattened into the values of the plug-in service's
// requests: the application builds each record as it would for a plug-in in
// process and sends its fields, so the service rebuilds exactly the same record
// in its own pointer width. Nested records are sent only when the structure
// points at them; the SB string and the head info never travel. Plain C++.
class MVXXPCRecords
{
public:
    // MVXXPCPrtStruct of command 1 (with a calibration model's calibration data).
    static CborValue xpcPrintStruct(const _tagPRTSTRUCT3 &print);
    // MVXXPCHtStruct of command 2: all twelve values.
    static CborValue xpcHalftoneStruct(const tagHTSTRUCT3 &halftone);
    // MVXXPCClipRect or MVXXPCBandRect of command 3.
    static CborValue xpcRect(const _RECT &rect);
    // The media options: the values whose flag is set, and the flags.
    static CborValue xpcMediaOptStruct(const tagMEDIAOPT &mediaOptions);
    // The job data: ink-set bytes and texts when present, host name type and job ID always.
    static CborValue xpcJobDataStruct(const tagJOBDATA &jobData);
    // Command 8's calibration request.
    static CborValue xpcCalibRequest(const tagCALIBREQUEST &request);
};
