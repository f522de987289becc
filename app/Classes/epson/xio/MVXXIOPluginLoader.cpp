/*
 * Loads a plug-in library, has its exported factory make one instance, and asks that instance for
 * interfaces. Both identifiers are brought to canonical upper-case text first, because the plug-in
 * receives them as plain strings. A failed step leaves the handle or the instance null, and later
 * requests then return null. The instance must be released before the library is closed, and
 * interfaces handed out must not be used after that.
 */
#include "MVXXIOPluginLoader.h"

#include "epson/xio/MVXXIOInterface.h"

#include <QFile>
#include <QUuid>

#include <dlfcn.h>

#include <utility>

namespace {

// The canonical text of a UUID, or an empty string when it does not parse
// (the nil UUID names nothing either).
QByteArray canonical(const QString &uuid)
{
    const QUuid parsed = QUuid::fromString(uuid);
    if (parsed.isNull())
        return {};
    return parsed.toByteArray(QUuid::WithoutBraces).toUpper();
}

const MVXIUnknownVtbl &table(void *iunknown)
{
    // Dereferences twice without a check, so callers rule out a null instance first.
    return **static_cast<MVXIUnknownVtbl **>(iunknown);
}

} // namespace

MVXXIOPluginLoader MVXXIOPluginLoader::initWithPath(const char *path, const char *typeID)
{
    if (path == nullptr || typeID == nullptr || path[0] == '\0' || typeID[0] == '\0')
        return {};
    return MVXXIOPluginLoader(QString::fromUtf8(path), QString::fromUtf8(typeID));
}

MVXXIOPluginLoader::MVXXIOPluginLoader(const QString &path, const QString &typeID)
{
    loadPluginCommon(path, typeID);
}

MVXXIOPluginLoader::~MVXXIOPluginLoader()
{
    reset();
}

// The source is left with null members, so its destructor releases and closes nothing.
MVXXIOPluginLoader::MVXXIOPluginLoader(MVXXIOPluginLoader &&other) noexcept
    : _plugin(std::exchange(other._plugin, nullptr))
    , _iunknown(std::exchange(other._iunknown, nullptr))
{
}

MVXXIOPluginLoader &MVXXIOPluginLoader::operator=(MVXXIOPluginLoader &&other) noexcept
{
    if (this != &other) {
        reset();
        _plugin = std::exchange(other._plugin, nullptr);
        _iunknown = std::exchange(other._iunknown, nullptr);
    }
    return *this;
}

void MVXXIOPluginLoader::reset()
{
    // Release runs code inside the library, so it has to come before dlclose.
    if (_iunknown != nullptr)
        table(_iunknown).Release(_iunknown);
    if (_plugin != nullptr)
        dlclose(_plugin);
    _iunknown = nullptr;
    _plugin = nullptr;
}

void MVXXIOPluginLoader::loadPluginCommon(const QString &path, const QString &typeID)
{
    const QByteArray type = canonical(typeID);
    if (type.isEmpty())
        return;
    _plugin = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (_plugin == nullptr)
        return;
    const auto create = reinterpret_cast<MVXPlugInCreateInstanceFn>(dlsym(_plugin, "MVXPlugInCreateInstance"));
    // Without the export or a factory for the type, the library stays loaded but _iunknown is
    // null; reset() still closes it.
    if (create != nullptr)
        _iunknown = create(type.constData());
}

void *MVXXIOPluginLoader::getInterface(const char *interfaceID) const
{
    return interfaceID == nullptr ? nullptr : getInterfaceWithRef(QString::fromUtf8(interfaceID));
}

void *MVXXIOPluginLoader::getInterfaceWithRef(const QString &interfaceID) const
{
    if (_plugin == nullptr || _iunknown == nullptr)
        return nullptr;
    const QByteArray id = canonical(interfaceID);
    if (id.isEmpty())
        return nullptr;
    const MVXIUnknownVtbl &unknown = table(_iunknown);
    // Asking for IUnknown itself hands out the instance without a reference of its own.
    if (id != MVXIUnknownInterfaceID)
        unknown.AddRef(_iunknown);
    void *interface = nullptr;
    const std::int32_t status = unknown.QueryInterface(_iunknown, id.constData(), &interface);
    // For other interfaces this cancels the AddRef above and leaves the caller the reference
    // QueryInterface added. For IUnknown it takes that one back.
    unknown.Release(_iunknown);
    return status == 0 ? interface : nullptr;
}
