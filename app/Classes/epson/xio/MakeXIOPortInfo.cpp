/*
 * Keeps one port-list interface of the plug-in for the object's lifetime: the constructor loads
 * and initialises it, GetList() queries it, and the destructor shuts it down. Calls go through
 * numbered table slots cast to the signature each slot expects.
 */
#include "MakeXIOPortInfo.h"

#include "epson/xio/MVXXIOInterface.h"

namespace {

template<typename Fn>
Fn slot(void *interface, int index)
{
    return reinterpret_cast<Fn>((*static_cast<MVXXIOInterfaceVtbl **>(interface))->entries[index]);
}

using Plain = std::int32_t (*)(void *);

} // namespace

MakeXIOPortInfo::MakeXIOPortInfo(const std::optional<QVariantMap> &parameters, const char *pluginPath)
{
    if (!parameters)
        return;
    _mPlugin = MVXXIOPluginLoader::initWithPath(pluginPath, MVXXIOPlugInType);
    _mInterface = _mPlugin.getInterface(MVXXIOPrnInfoInterfaceID);
    if (_mInterface == nullptr)
        return;
    using Initialize = std::int32_t (*)(void *, std::int32_t, const QVariantMap *);
    _mOpened = slot<Initialize>(_mInterface, MVXXIOPrnInfoInitialize)(_mInterface, MVXXIOVersion, &*parameters) == 0;
}

MakeXIOPortInfo::~MakeXIOPortInfo()
{
    if (_mInterface != nullptr) {
        slot<Plain>(_mInterface, MVXXIOPrnInfoTerminate)(_mInterface);
        // Terminate needs the interface alive, so release comes second. _mPlugin is destroyed
        // after this body, so the library is still loaded for both calls.
        slot<Plain>(_mInterface, MVXXIOPrnInfoRelease)(_mInterface);
    }
}

std::optional<QVariantMap> MakeXIOPortInfo::GetList() const
{
    if (!_mOpened)
        return std::nullopt;
    using GetListFn = const QVariantMap *(*)(void *);
    const QVariantMap *list = slot<GetListFn>(_mInterface, MVXXIOPrnInfoGetList)(_mInterface);
    if (list == nullptr)
        return std::nullopt;
    // Returns a copy, because the plug-in's list is valid only until its next call.
    return *list;
}
