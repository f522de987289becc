#pragma once

#include <QString>

// Loads a plug-in shared object, creates an instance of a plug-in type from it
// and hands out the instance's interfaces by identifier (see MVXXIOInterface.h).
// A loader whose loading failed has no plug-in or no instance and hands out
// nothing. Owns the library and one reference of the instance; one thread.
class MVXXIOPluginLoader
{
public:
    // From C strings read as UTF-8; loads nothing when either is null or empty.
    static MVXXIOPluginLoader initWithPath(const char *path, const char *typeID);
    // The plug-in at `path`, an instance of the type `typeID` (a UUID text).
    MVXXIOPluginLoader(const QString &path, const QString &typeID);
    MVXXIOPluginLoader() = default;
    ~MVXXIOPluginLoader();
    MVXXIOPluginLoader(MVXXIOPluginLoader &&other) noexcept;
    MVXXIOPluginLoader &operator=(MVXXIOPluginLoader &&other) noexcept;
    MVXXIOPluginLoader(const MVXXIOPluginLoader &) = delete;
    MVXXIOPluginLoader &operator=(const MVXXIOPluginLoader &) = delete;

    void *plugin() const { return _plugin; }
    void *iunknown() const { return _iunknown; }

    // The interface `interfaceID` (a UUID text) of the instance, with one
    // reference for the caller (none for IUnknown itself), or null.
    void *getInterface(const char *interfaceID) const;
    void *getInterfaceWithRef(const QString &interfaceID) const;

private:
    void loadPluginCommon(const QString &path, const QString &typeID);
    void reset();

    void *_plugin = nullptr;   // dlopen handle
    void *_iunknown = nullptr; // the instance's IUnknown, one reference
};
