/*
 * Dispatches each request to a handler that unpacks its map into C records and calls the loaded
 * plug-in, whose return code becomes the reply. A plug-in must be loaded first; the other handlers
 * check _library and answer missingPlugin without it. initJob then obtains the handle in _sally,
 * which the page, band and job-ending calls pass back. Records and strings built for a call live
 * on the handler's stack, so they last only until that call returns. Printer data comes back
 * through spoolCallback while the plug-in runs.
 */
#include "MVXXPCService.h"

#include "MVXEpsonHTM/MVXEpsonKeyTables.h"
#include "MVXEpsonHTM/MVXEpsonPluginLibrary.h"
#include "MVXEpsonHTM/MVXEpsonPluginPaths.h"
#include "MVXEpsonHTM/MVXXPCProtocol.h"
#include "MVXXPCPrintStruct.h"
#include "MVXXPCRequest.h"

#include <cstdint>
#include <cstdio>

using namespace mvxkey;

namespace {

// A missing edge reads as 0; bandOut checks that the map itself is there before calling this.
_RECT rectFrom(const CborValue *rect)
{
    return _RECT{MVXXPCRequest::int32(rect, MVXXPCRectLeft), MVXXPCRequest::int32(rect, MVXXPCRectTop),
                 MVXXPCRequest::int32(rect, MVXXPCRectRight), MVXXPCRequest::int32(rect, MVXXPCRectBottom)};
}

} // namespace

MVXXPCService::MVXXPCService(std::vector<std::string> supportFolders, std::string xioPluginPath,
                             SpoolSink spoolSink)
    : _supportFolders(std::move(supportFolders))
    , _xioPluginPath(std::move(xioPluginPath))
    , _spoolSink(std::move(spoolSink))
{
}

// Defined here because the header only declares MVXEpsonPluginLibrary, and unique_ptr needs the
// complete type to delete it.
MVXXPCService::~MVXXPCService() = default;

CborValue MVXXPCService::handleMessage(const CborValue &request)
{
    // A request with no command entry means a load. One whose command is not an integer becomes -1
    // instead, so that it is not mistaken for a load.
    std::int64_t command = mvxxpc::LoadPlugin;
    if (const CborValue *value = request.find(MVXXPCHTMCommand))
        command = value->type() == CborValue::Type::Integer ? value->toInteger() : -1;
    // Stays in place when no case matches, so an unknown command still gets a reply and the peer
    // is not left waiting.
    std::int32_t result = mvxxpc::unknownCommand;
    switch (command) {
    case mvxxpc::LoadPlugin:
        result = loadPlugin(request);
        break;
    case mvxxpc::InitJob:
        result = initJob(request);
        break;
    case mvxxpc::InitPage:
        result = initPage(request);
        break;
    case mvxxpc::BandOut:
        result = bandOut(request);
        break;
    case mvxxpc::TerminatePage:
        result = terminatePage(request);
        break;
    case mvxxpc::DestroyJob:
        result = destroyJob(request);
        break;
    case mvxxpc::TerminatePageEx:
        result = terminatePageEx(request);
        break;
    case mvxxpc::GetCalibData:
        result = getCalibData(request);
        break;
    default:
        break;
    }
    return CborValue::map().insert(MVXXPCResult, CborValue::integer(result));
}

std::int32_t MVXXPCService::loadPlugin(const CborValue &request)
{
    // A second load replaces the first plug-in (and forgets its job handle).
    _library.reset();
    // The handle came from the plug-in just released and means nothing to the next one. As both
    // are cleared before the checks below, a refused load leaves no plug-in at all, and later
    // requests get missingPlugin until a load succeeds.
    _sally = nullptr;
    const CborValue *path = MVXXPCRequest::entry(&request, MVXXPCBundlePath, CborValue::Type::Text);
    if (path == nullptr)
        return mvxxpc::missingPlugin;
    std::string error;
    // The path is checked against the support folders before preflight or open touches the file,
    // since opening a library can already run its code.
    if (!MVXEpsonPluginPaths::isPluginPath(path->toText(), _supportFolders, error)) {
        std::fprintf(stderr, "Plug-in refused: %s\n", error.c_str());
        return mvxxpc::missingPlugin;
    }
    if (MVXEpsonPluginLibrary::preflight(path->toText()) != MVXEpsonPluginLibrary::Preflight::Loadable)
        return mvxxpc::missingPlugin;
    _library = MVXEpsonPluginLibrary::open(path->toText(), error);
    if (!_library) {
        std::fprintf(stderr, "Plug-in not loaded: %s\n", error.c_str());
        return mvxxpc::missingPlugin;
    }
    return 0;
}

// Static, so that it can be passed as a plain function pointer; context carries the service that
// initJob put in the job options. It returns 1 when the sink took the bytes and 0 when it failed
// or the arguments make no sense. A null pointer is accepted only with length 0.
std::int32_t MVXXPCService::spoolCallback(void *context, const std::uint8_t *bytes, std::int32_t length)
{
    if (context == nullptr || length < 0 || (bytes == nullptr && length > 0))
        return 0;
    const auto *service = static_cast<const MVXXPCService *>(context);
    return service->_spoolSink(bytes, static_cast<std::size_t>(length)) ? 1 : 0;
}

std::int32_t MVXXPCService::initJob(const CborValue &request)
{
    if (!_library)
        return mvxxpc::missingPlugin;
    const CborValue *options = MVXXPCRequest::map(&request, MVXXPCSallyOpt);
    const CborValue *htFile = MVXXPCRequest::entry(options, MVXXPCHTFile, CborValue::Type::Text);
    const CborValue *mwFile = MVXXPCRequest::entry(options, MVXXPCMWFile, CborValue::Type::Text);
    // Named copies keep the characters alive while the plug-in holds the c_str() pointers during
    // the call. A missing file name is passed as nullptr, an empty one as a pointer to an empty
    // string.
    const std::string htPath = htFile != nullptr ? htFile->toText() : std::string();
    const std::string mwPath = mwFile != nullptr ? mwFile->toText() : std::string();
    tagOPTION jobOptions{htFile != nullptr ? htPath.c_str() : nullptr, mwFile != nullptr ? mwPath.c_str() : nullptr,
                         MVXXPCRequest::int32(options, MVXXPCResourceID), &MVXXPCService::spoolCallback, this};
    // Must stay a local that outlives the call below, because the record points into it.
    MVXXPCPrintStruct print(MVXXPCRequest::map(&request, MVXXPCPrtStruct));
    // The handle's address is passed so the plug-in can fill it in; later calls pass its value.
    return _library->initJob(&_sally, print.record(), &jobOptions);
}

std::int32_t MVXXPCService::initPage(const CborValue &request)
{
    if (!_library)
        return mvxxpc::missingPlugin;
    // May be null, in which case the settings below all read as 0 and the page is still started.
    const CborValue *h = MVXXPCRequest::map(&request, MVXXPCHtStruct);
    tagHTSTRUCT3 halftone{};
    halftone.kind = 5;
    halftone.colorCorrection = MVXXPCRequest::int32(h, MVXEpsonColorCorrection);
    halftone.halftoneType = MVXXPCRequest::int32(h, MVXEpsonHalftoneType);
    halftone.brightness = MVXXPCRequest::int32(h, MVXEpsonBrightness);
    halftone.contrast = MVXXPCRequest::int32(h, MVXEpsonContrast);
    halftone.saturation = MVXXPCRequest::int32(h, MVXEpsonSaturation);
    halftone.rStrength = MVXXPCRequest::int32(h, MVXEpsonRStrength);
    halftone.gStrength = MVXXPCRequest::int32(h, MVXEpsonGStrength);
    halftone.bStrength = MVXXPCRequest::int32(h, MVXEpsonBStrength);
    halftone.gamma = MVXXPCRequest::int32(h, MVXEpsonGamma);
    halftone.osCMM = MVXXPCRequest::int32(h, MVXEpsonOsCMM);
    halftone.pageOption = MVXXPCRequest::uint32(h, MVXEpsonPageOption);
    halftone.remainingPages = MVXXPCRequest::int32(h, MVXEpsonRemainingPages);
    return _library->initPage(_sally, &halftone);
}

std::int32_t MVXXPCService::bandOut(const CborValue &request)
{
    if (!_library)
        return mvxxpc::missingPlugin;
    const CborValue *clipRect = MVXXPCRequest::map(&request, MVXXPCClipRect);
    const CborValue *bandRect = MVXXPCRequest::map(&request, MVXXPCBandRect);
    const CborValue *widthBytes = MVXXPCRequest::entry(&request, MVXXPCWidthBytes, CborValue::Type::Integer);
    const CborValue *bitmap = MVXXPCRequest::entry(&request, MVXXPCBitmapData, CborValue::Type::Bytes);
    // Here a missing entry is refused, not read as 0, because the size check below needs real
    // values. The refusal shares the missingPlugin code, so only the message on stderr tells the
    // two apart.
    if (clipRect == nullptr || bandRect == nullptr || widthBytes == nullptr || bitmap == nullptr) {
        std::fprintf(stderr, "BandOut refused: a rectangle, the width in bytes or the bitmap is missing\n");
        return mvxxpc::missingPlugin;
    }
    _RECT clip = rectFrom(clipRect);
    _RECT band = rectFrom(bandRect);
    // The plug-in reads from the band's first row down to the clip's bottom,
    // each row at least one byte per pixel of the clip wide: the bytes received
    // must hold all of that.
    const std::int64_t rowBytes = widthBytes->toInteger();
    // The upper limit on rowBytes lets it fit the 32-bit field in tagBANDDATA, and keeps the
    // product below within 64 bits. The shape is tested first so that a negative bottom is never
    // cast to a huge unsigned number. With 100 bytes per row and a clip bottom of 20, at least
    // 2000 bytes are needed: 1999 are refused, and so is a clip whose right edge is 101.
    const bool shapeOk = rowBytes > 0 && rowBytes <= INT32_MAX && clip.left >= 0 && clip.top >= 0 &&
                         clip.right >= clip.left && clip.bottom >= clip.top && rowBytes >= clip.right;
    if (!shapeOk || static_cast<std::uint64_t>(bitmap->toBytes().size()) <
                        static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(clip.bottom)) {
        std::fprintf(stderr, "BandOut refused: the bitmap does not hold the clip's rows\n");
        return mvxxpc::missingPlugin;
    }
    tagBANDDATA data{static_cast<std::int32_t>(rowBytes), bitmap->toBytes().data()};
    // Zeroed for the plug-in and dropped after the call; the reply carries only the return code.
    tagBANDTRAILER trailer{};
    return _library->bandOut(_sally, &clip, &data, nullptr, &band, &trailer);
}

std::int32_t MVXXPCService::terminatePage(const CborValue &)
{
    // Takes nothing from the request: the job is the one whose handle initJob stored.
    return _library ? _library->terminatePage(_sally) : mvxxpc::missingPlugin;
}

std::int32_t MVXXPCService::destroyJob(const CborValue &)
{
    return _library ? _library->destroyJob(_sally) : mvxxpc::missingPlugin;
}

std::int32_t MVXXPCService::terminatePageEx(const CborValue &)
{
    if (!_library)
        return mvxxpc::missingPlugin;
    tagPAGEABORT abort{1, 1};
    return _library->terminatePageEx(_sally, &abort);
}

std::int32_t MVXXPCService::getCalibData(const CborValue &request)
{
    // This entry point is tested on its own, so a loaded plug-in without it gets the same answer
    // as no plug-in. The call uses no job handle and so needs no initJob before it.
    if (!_library || _library->getCalibData == nullptr)
        return mvxxpc::missingPlugin;
    const CborValue *fields = MVXXPCRequest::map(&request, mvxxpc::calibRequestKey);
    // Without the map the plug-in gets a null request, which differs from a request with empty
    // fields.
    if (fields == nullptr)
        return _library->getCalibData(nullptr, _xioPluginPath.c_str());
    const auto textOf = [&](const char *key) {
        const CborValue *value = MVXXPCRequest::entry(fields, key, CborValue::Type::Text);
        return value != nullptr ? value->toText() : std::string();
    };
    // These strings must be named locals: the record below keeps only their c_str() pointers,
    // which have to last through the call.
    const std::string isvPath = textOf(mvxxpc::calibIsvPathKey);
    const std::string ipAddress = textOf(mvxxpc::calibIpAddressKey);
    const std::string directory = textOf(mvxxpc::calibDirectoryPathKey);
    // Tells a missing directory, passed as nullptr, from an empty one. The other two texts are
    // passed as empty strings when missing.
    const bool hasDirectory = MVXXPCRequest::entry(fields, mvxxpc::calibDirectoryPathKey, CborValue::Type::Text);
    tagCALIBREQUEST calibration{1, isvPath.c_str(),
                                MVXXPCRequest::integer(fields, mvxxpc::calibTcpIpConnectionKey) != 0 ? 1 : 0,
                                ipAddress.c_str(), hasDirectory ? directory.c_str() : nullptr};
    return _library->getCalibData(&calibration, _xioPluginPath.c_str());
}
