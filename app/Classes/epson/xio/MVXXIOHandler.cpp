/*
 * Drives a printer port by calling an XIO plug-in through its function table. The constructor
 * fetches the interface and initialises it, and the operations then call their slots with the
 * interface as first argument. Two flags, _mInitialized and _mOpened, decide whether a call
 * reaches the plug-in at all.
 */
#include "MVXXIOHandler.h"

namespace {

using Plain = std::int32_t (*)(void *);

} // namespace

// The interface points to a pointer to its table, hence the double dereference. The cast is
// unchecked: Fn must match the signature of the entry at `index`.
template<typename Fn>
Fn MVXXIOHandler::slot(int index) const
{
    return reinterpret_cast<Fn>((*static_cast<MVXXIOInterfaceVtbl **>(_mInterface))->entries[index]);
}

MVXXIOHandler::MVXXIOHandler(const QByteArray &portAddress, MVXXIOStatusCallback callback, void *context,
                             const char *pluginPath)
    : _mPlugin(MVXXIOPluginLoader::initWithPath(pluginPath, MVXXIOPlugInType))
    , _portAddress(portAddress)
{
    _mInterface = _mPlugin.getInterface(MVXXIOPrnInterfaceID);
    if (_mInterface == nullptr)
        return;
    // Points into the member copy of the address, not the constructor's argument, so the bytes
    // last as long as the handler. Changing _portAddress later would leave this pointer stale.
    _portData = {reinterpret_cast<const std::uint8_t *>(_portAddress.constData()),
                 static_cast<std::size_t>(_portAddress.size())};
    const MVXXIOSetup setup{&_portData, nullptr, nullptr, callback, context, pluginPath};
    using Initialize = std::int32_t (*)(void *, std::int32_t, const MVXXIOSetup *);
    // Only status 0 counts as initialised; after a failure the interface is kept, but just for its
    // release.
    _mInitialized = slot<Initialize>(MVXXIOPrnInitialize)(_mInterface, MVXXIOVersion, &setup) == 0;
}

MVXXIOHandler::~MVXXIOHandler()
{
    // Undoes the set-up in reverse: close, terminate, release. Release is also due when
    // initialising failed. The loader member is destroyed after this body, so it still exists
    // during these calls.
    if (_mInterface != nullptr) {
        if (_mInitialized) {
            Close();
            slot<Plain>(MVXXIOPrnTerminate)(_mInterface);
        }
        slot<Plain>(MVXXIOPrnRelease)(_mInterface);
    }
    _mInitialized = false;
    _mOpened = false;
}

std::int32_t MVXXIOHandler::Open()
{
    if (!_mInitialized)
        return -1;
    const std::int32_t status = slot<Plain>(MVXXIOPrnOpen)(_mInterface);
    if (status == 0)
        _mOpened = true;
    return status;
}

// The plug-in's close status is ignored and the flag cleared regardless, so a second Close() does
// not call the plug-in.
std::int32_t MVXXIOHandler::Close()
{
    if (_mOpened)
        slot<Plain>(MVXXIOPrnClose)(_mInterface);
    _mOpened = false;
    return 0;
}

// Needs only an initialised handler, not an opened port.
std::int32_t MVXXIOHandler::Cancel()
{
    return _mInitialized ? slot<Plain>(MVXXIOPrnCancel)(_mInterface) : -1;
}

// When the port is not open, `count` stays as the caller set it, so test the status before using
// it.
std::int32_t MVXXIOHandler::Write(const void *bytes, std::uint64_t *count)
{
    using Fn = std::int32_t (*)(void *, const void *, std::uint64_t *);
    return _mOpened ? slot<Fn>(MVXXIOPrnWrite)(_mInterface, bytes, count) : -1;
}

std::int32_t MVXXIOHandler::Read(void *buffer, std::uint64_t *count)
{
    using Fn = std::int32_t (*)(void *, void *, std::uint64_t *);
    return _mOpened ? slot<Fn>(MVXXIOPrnRead)(_mInterface, buffer, count) : -1;
}

std::int32_t MVXXIOHandler::Flush(std::uint8_t flag)
{
    using Fn = std::int32_t (*)(void *, std::uint8_t);
    return _mOpened ? slot<Fn>(MVXXIOPrnFlush)(_mInterface, flag) : -1;
}

std::int32_t MVXXIOHandler::Tab()
{
    return _mOpened ? slot<Plain>(MVXXIOPrnTab)(_mInterface) : -1;
}

std::int32_t MVXXIOHandler::Status(void *buffer)
{
    using Fn = std::int32_t (*)(void *, void *);
    return _mOpened ? slot<Fn>(MVXXIOPrnStatus)(_mInterface, buffer) : -1;
}

std::int32_t MVXXIOHandler::GetInfo(MVXXIOInfo *info)
{
    using Fn = std::int32_t (*)(void *, MVXXIOInfo *);
    return _mOpened ? slot<Fn>(MVXXIOPrnGetInfo)(_mInterface, info) : -1;
}
