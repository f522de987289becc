// Our stand-in for an Epson halftone plug-in. It exports the plug-in's entry
// points with their records and, instead of printer data, hands the spool
// callback a trace of everything it received: one CBOR map per call, in order,
// cut into pieces of at most `spoolPiece` bytes. Because the trace is made of
// field values (never of raw memory), a job gives the same bytes whether the
// records were built 64-bit in the application or 32-bit in the plug-in service.
//
// Trace events ("event" key): "InitJob"/"ResetJob" (htPath, mwPath, resourceID,
// print), "InitPage" (halftone), "BandOut" (clip, band: [left, top, right,
// bottom]; widthBytes; rows: the clip's rows of the band; reservedNull,
// trailerZero), "TerminatePage", "TerminatePageEx" (abort: [first, second]),
// "DestroyJob". A nested record that the structure does not point at is null.
//
// Variants (compile definitions): HTM_STANDIN_NO_CALIB builds it without
// GetCalibData, HTM_STANDIN_NO_PAGE_EX without TerminatePageEx.
//
// Environment:
// - FOLVIO_HTM_STANDIN_FAIL="<EntryPoint>[:<n>[:<status>]]": the n-th call (from
//   1, default 1) of that entry point in this process answers <status> (default
//   -9) without doing anything.
// - FOLVIO_HTM_STANDIN_CALIB=<file>: GetCalibData writes the request it got to
//   that file as one CBOR map (null for a null request), with "xioLoaded":
//   whether the XIO plug-in it was handed loads and has its factory, as a real
//   calibration step needs it to talk to the printer.
//
// Jobs: a caller that stops mid-job (a test, a fuzzer) never destroys its job,
// which then stays with the plug-in until the plug-in is unloaded. Jobs
// therefore live in slots of the plug-in's own memory, not on the heap, and
// leave nothing behind.
//
// Statuses: -2 missing record or handle, -4 the spool callback refused bytes,
// -5 every job slot is taken.

#include "CborValue.h"
#include "MVXEpsonHTM/MVXEpsonPluginInterface.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

#include <dlfcn.h>

#define HTM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::size_t spoolPiece = 32 * 1024;
constexpr std::int32_t missingRecord = -2;
constexpr std::int32_t spoolRefused = -4;
constexpr std::int32_t noJobSlot = -5;

struct Job
{
    MVXEpsonSpoolCallback spool = nullptr;
    void *context = nullptr;
};

// The job slots; the mutex guards jobInUse.
Job jobSlots[64];
bool jobInUse[std::size(jobSlots)];
std::mutex jobsMutex;

Job *newJob()
{
    const std::lock_guard lock(jobsMutex);
    for (std::size_t slot = 0; slot < std::size(jobSlots); ++slot) {
        if (!jobInUse[slot]) {
            jobInUse[slot] = true;
            jobSlots[slot] = Job{};
            return &jobSlots[slot];
        }
    }
    return nullptr;
}

// Frees the slot of a handle this plug-in gave out; any other handle is left alone.
void deleteJob(const void *handle)
{
    const std::lock_guard lock(jobsMutex);
    for (std::size_t slot = 0; slot < std::size(jobSlots); ++slot) {
        if (handle == &jobSlots[slot])
            jobInUse[slot] = false;
    }
}

enum EntryPoint { InitJobCall, ResetJobCall, InitPageCall, BandOutCall, TerminatePageCall, TerminatePageExCall,
                  DestroyJobCall, GetCalibDataCall, EntryPointCount };
const char *const entryPointNames[EntryPointCount] = {"InitJob",         "ResetJob",        "InitPage",
                                                      "BandOut",         "TerminatePage",   "TerminatePageEx",
                                                      "DestroyJob",      "GetCalibData"};
std::atomic<int> callCounts[EntryPointCount];

// The scripted failure of this call, or 0.
std::int32_t scriptedFailure(EntryPoint entry)
{
    const int call = ++callCounts[entry];
    const char *script = std::getenv("FOLVIO_HTM_STANDIN_FAIL");
    if (script == nullptr)
        return 0;
    const std::string text(script);
    const std::string name = text.substr(0, text.find(':'));
    if (name != entryPointNames[entry])
        return 0;
    int wanted = 1;
    int status = -9;
    std::sscanf(text.c_str() + name.size(), ":%d:%d", &wanted, &status);
    return call == wanted ? status : 0;
}

CborValue integer(std::int64_t value)
{
    return CborValue::integer(value);
}

CborValue text(const char *value)
{
    return value == nullptr ? CborValue() : CborValue::text(value);
}

// A text with the length field beside it.
CborValue sizedText(const char *value, std::int32_t length)
{
    return CborValue::map().insert("text", text(value)).insert("length", integer(length));
}

CborValue point(const tagPOINT &p)
{
    return CborValue::array({integer(p.first), integer(p.second)});
}

CborValue rect(const _RECT *r)
{
    if (r == nullptr)
        return {};
    return CborValue::array({integer(r->left), integer(r->top), integer(r->right), integer(r->bottom)});
}

CborValue mediaOptions(const tagMEDIAOPT *m)
{
    if (m == nullptr)
        return {};
    return CborValue::map()
        .insert("kind", integer(m->kind))
        .insert("reserved", integer(m->reserved))
        .insert("flags", integer(m->flags))
        .insert("densityAdjustment", integer(m->densityAdjustment))
        .insert("feedingOffset", integer(m->feedingOffset))
        .insert("pathDelayTime", integer(m->pathDelayTime))
        .insert("paperThickness", integer(m->paperThickness))
        .insert("vacuumIntensity", integer(m->vacuumIntensity))
        .insert("cuttingAdjustment", integer(m->cuttingAdjustment))
        .insert("pageDelayTime", integer(m->pageDelayTime))
        .insert("platenGapMode", integer(m->platenGapMode))
        .insert("feedRollerType", integer(m->feedRollerType))
        .insert("autoDuplexDelayTime", integer(m->autoDuplexDelayTime))
        .insert("rollTensionMode", integer(m->rollTensionMode))
        .insert("numOverprint", integer(m->numOverprint));
}

CborValue jobData(const tagJOBDATA *j)
{
    if (j == nullptr)
        return {};
    const CborValue inkSet = j->inkSetData == nullptr
                                 ? CborValue()
                                 : CborValue::bytes(j->inkSetData, static_cast<std::size_t>(j->inkSetDataLength));
    return CborValue::map()
        .insert("kind", integer(j->kind))
        .insert("reserved", integer(j->reserved))
        .insert("inkSetData", inkSet)
        .insert("inkSetDataLength", integer(j->inkSetDataLength))
        .insert("ownerName", sizedText(j->ownerName, j->ownerNameLength))
        .insert("documentName", sizedText(j->documentName, j->documentNameLength))
        .insert("hostName", sizedText(j->hostName, j->hostNameLength))
        .insert("hostNameType", integer(j->hostNameType))
        .insert("jobID", integer(j->jobID))
        .insert("vendorInfo", sizedText(j->vendorInfo, j->vendorInfoLength))
        .insert("osVersionInfo", sizedText(j->osVersionInfo, j->osVersionInfoLength))
        .insert("mediaInfo", sizedText(j->mediaInfo, j->mediaInfoLength));
}

CborValue calibrationData(const tagBRSData_3 *c)
{
    if (c == nullptr)
        return {};
    return CborValue::map()
        .insert("kind", integer(c->kind))
        .insert("cdgPath", text(c->cdgPath))
        .insert("ipAddress", text(c->ipAddress))
        .insert("lpszDirectoryPath", text(c->lpszDirectoryPath));
}

CborValue printStruct(const _tagPRTSTRUCT3 *p)
{
    const tagRCMDSTRUCT *remote = p->remoteCommand;
    const CborValue remoteBytes = remote == nullptr ? CborValue() : CborValue::bytes(remote->bytes, remote->count);
    const tagCUTCMD *cut = p->cutCommand;
    const CborValue cutCommand =
        cut == nullptr ? CborValue()
                       : CborValue::array({integer(cut->kind), integer(cut->option), integer(cut->top),
                                           integer(cut->bottom)});
    const tagTRIMINFO *t = p->trimInfo;
    const CborValue trimInfo =
        t == nullptr ? CborValue()
                     : CborValue::array({integer(t->kind), integer(t->baseAreaWidth), integer(t->baseAreaHeight),
                                         integer(t->baseAreaExWidth), integer(t->baseAreaExHeight),
                                         integer(t->layoutOffsetFirst), integer(t->layoutOffsetSecond)});
    const bool reservedNull = p->reserved184 == nullptr && p->reserved200[0] == nullptr &&
                              p->reserved200[1] == nullptr && p->reserved200[2] == nullptr;
    return CborValue::map()
        .insert("kind", integer(p->kind))
        .insert("reserved0", integer(p->reserved0))
        .insert("inputFormat", integer(p->inputFormat))
        .insert("outputFormat", integer(p->outputFormat))
        .insert("sourceResolution", point(p->sourceResolution))
        .insert("printResolution", point(p->printResolution))
        .insert("paperSize", point(p->paperSize))
        .insert("printSize", point(p->printSize))
        .insert("extendedPrintArea", point(p->extendedPrintArea))
        .insert("margins", point(p->margins))
        .insert("mediaType", integer(p->mediaType))
        .insert("colorDepth", integer(p->colorDepth))
        .insert("numCopies", integer(p->numCopies))
        .insert("microWeave", integer(p->microWeave))
        .insert("extendedOptions", integer(p->extendedOptions))
        .insert("reserved80", integer(p->reserved80))
        .insert("mediaSource", integer(p->mediaSource))
        .insert("mediaSize", integer(p->mediaSize))
        .insert("reserved92", integer(p->reserved92))
        .insert("reserved94", integer(p->reserved94))
        .insert("remoteCommand", remoteBytes)
        .insert("lutFormat", integer(p->lutFormat))
        .insert("cutCommand", cutCommand)
        .insert("trimLeftMargin", integer(p->trimLeftMargin))
        .insert("sbString", text(p->sbString))
        .insert("mediaOptions", mediaOptions(p->mediaOptions))
        .insert("jobData", jobData(p->jobData))
        .insert("trimInfo", trimInfo)
        .insert("outputTrayID", integer(p->outputTrayID))
        .insert("headInfoNull", CborValue::boolean(p->headInfo == nullptr))
        .insert("extendedOptions2", integer(p->extendedOptions2))
        .insert("reservedNull", CborValue::boolean(reservedNull))
        .insert("calibrationData", calibrationData(p->calibrationData));
}

CborValue halftoneStruct(const tagHTSTRUCT3 *h)
{
    bool reservedNull = h->reserved48 == nullptr && h->reservedText == nullptr;
    for (const void *pointer : h->reservedPointers)
        reservedNull = reservedNull && pointer == nullptr;
    return CborValue::map()
        .insert("kind", integer(h->kind))
        .insert("reserved0", integer(h->reserved0))
        .insert("colorCorrection", integer(h->colorCorrection))
        .insert("reserved8", integer(h->reserved8))
        .insert("halftoneType", integer(h->halftoneType))
        .insert("brightness", integer(h->brightness))
        .insert("contrast", integer(h->contrast))
        .insert("saturation", integer(h->saturation))
        .insert("rStrength", integer(h->rStrength))
        .insert("gStrength", integer(h->gStrength))
        .insert("bStrength", integer(h->bStrength))
        .insert("gamma", integer(h->gamma))
        .insert("osCMM", integer(h->osCMM))
        .insert("reservedNull", CborValue::boolean(reservedNull))
        .insert("pageOption", integer(h->pageOption))
        .insert("remainingPages", integer(h->remainingPages));
}

CborValue event(const char *name)
{
    return CborValue::map().insert("event", CborValue::text(name));
}

// Hands the event to the job's spool callback; false when it refused a piece.
bool spool(const Job &job, const CborValue &value)
{
    const CborValue::Bytes bytes = value.encoded();
    for (std::size_t offset = 0; offset < bytes.size(); offset += spoolPiece) {
        const std::size_t length = std::min(spoolPiece, bytes.size() - offset);
        if (job.spool(job.context, bytes.data() + offset, static_cast<std::int32_t>(length)) != 1)
            return false;
    }
    return true;
}

std::int32_t spoolStatus(const Job &job, const CborValue &value)
{
    return spool(job, value) ? 0 : spoolRefused;
}

std::int32_t startJob(EntryPoint entry, void **handle, _tagPRTSTRUCT3 *print, tagOPTION *options)
{
    if (const std::int32_t failure = scriptedFailure(entry))
        return failure;
    if (handle == nullptr || print == nullptr || options == nullptr || options->spool == nullptr)
        return missingRecord;
    Job *job = entry == ResetJobCall && *handle != nullptr ? static_cast<Job *>(*handle) : newJob();
    if (job == nullptr)
        return noJobSlot;
    job->spool = options->spool;
    job->context = options->context;
    *handle = job;
    return spoolStatus(*job, event(entryPointNames[entry])
                                 .insert("htPath", text(options->htPath))
                                 .insert("mwPath", text(options->mwPath))
                                 .insert("resourceID", integer(options->resourceID))
                                 .insert("print", printStruct(print)));
}

// The plain calls on a job: a scripted failure, the handle check, the event.
std::int32_t jobEvent(EntryPoint entry, void *handle, CborValue value)
{
    if (const std::int32_t failure = scriptedFailure(entry))
        return failure;
    if (handle == nullptr)
        return missingRecord;
    return spoolStatus(*static_cast<const Job *>(handle), value);
}

} // namespace

HTM_EXPORT std::int32_t InitJob(void **handle, _tagPRTSTRUCT3 *print, tagOPTION *options)
{
    return startJob(InitJobCall, handle, print, options);
}

HTM_EXPORT std::int32_t ResetJob(void **handle, _tagPRTSTRUCT3 *print, tagOPTION *options)
{
    return startJob(ResetJobCall, handle, print, options);
}

HTM_EXPORT std::int32_t InitPage(void *handle, tagHTSTRUCT3 *halftone)
{
    if (halftone == nullptr)
        return missingRecord;
    return jobEvent(InitPageCall, handle, event("InitPage").insert("halftone", halftoneStruct(halftone)));
}

HTM_EXPORT std::int32_t BandOut(void *handle, _RECT *clip, tagBANDDATA *band, void *reserved, _RECT *bandRect,
                                tagBANDTRAILER *trailer)
{
    if (clip == nullptr || band == nullptr || bandRect == nullptr || trailer == nullptr || clip->top < 0)
        return missingRecord;
    const tagBANDTRAILER zero{};
    const std::int64_t rows = clip->bottom > clip->top ? clip->bottom - clip->top : 0;
    const std::int64_t width = band->widthBytes > 0 ? band->widthBytes : 0;
    const std::uint8_t *first = band->bits == nullptr ? nullptr : band->bits + clip->top * width;
    const CborValue bits =
        first == nullptr ? CborValue() : CborValue::bytes(first, static_cast<std::size_t>(rows * width));
    return jobEvent(BandOutCall, handle,
                    event("BandOut")
                        .insert("clip", rect(clip))
                        .insert("band", rect(bandRect))
                        .insert("widthBytes", integer(band->widthBytes))
                        .insert("rows", bits)
                        .insert("reservedNull", CborValue::boolean(reserved == nullptr))
                        .insert("trailerZero", CborValue::boolean(std::memcmp(trailer, &zero, sizeof zero) == 0)));
}

HTM_EXPORT std::int32_t TerminatePage(void *handle)
{
    return jobEvent(TerminatePageCall, handle, event("TerminatePage"));
}

#ifndef HTM_STANDIN_NO_PAGE_EX
HTM_EXPORT std::int32_t TerminatePageEx(void *handle, tagPAGEABORT *abort)
{
    if (abort == nullptr)
        return missingRecord;
    return jobEvent(TerminatePageExCall, handle,
                    event("TerminatePageEx")
                        .insert("abort", CborValue::array({integer(abort->first), integer(abort->second)})));
}
#endif

HTM_EXPORT std::int32_t DestroyJob(void *handle)
{
    const std::int32_t status = jobEvent(DestroyJobCall, handle, event("DestroyJob"));
    deleteJob(handle);
    return status;
}

#ifndef HTM_STANDIN_NO_CALIB
namespace {

bool xioPluginLoads(const char *path)
{
    if (path == nullptr)
        return false;
    void *plugin = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr)
        return false;
    const bool factory = ::dlsym(plugin, "MVXPlugInCreateInstance") != nullptr;
    ::dlclose(plugin);
    return factory;
}

} // namespace

HTM_EXPORT std::int32_t GetCalibData(tagCALIBREQUEST *request, const char *xioPluginPath)
{
    if (const std::int32_t failure = scriptedFailure(GetCalibDataCall))
        return failure;
    if (const char *file = std::getenv("FOLVIO_HTM_STANDIN_CALIB")) {
        CborValue record = CborValue::map()
                               .insert("xioPluginPath", text(xioPluginPath))
                               .insert("xioLoaded", CborValue::boolean(xioPluginLoads(xioPluginPath)));
        if (request != nullptr) {
            record.insert("kind", integer(request->kind))
                .insert("isvPath", text(request->isvPath))
                .insert("tcpIpConnection", integer(request->tcpIpConnection))
                .insert("ipAddress", text(request->ipAddress))
                .insert("lpszDirectoryPath", text(request->lpszDirectoryPath));
        }
        const CborValue::Bytes bytes = record.encoded();
        if (std::FILE *out = std::fopen(file, "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
    }
    return request == nullptr ? missingRecord : 0;
}
#endif
