#pragma once

#include "epson/xio/MVXXIOPluginLoader.h"

#include <QVariantMap>

#include <optional>

// The XIO plug-in's port list: the Epson printers it can reach and their ports.
// Loads the plug-in only when given a parameter dictionary ("InfoPrinterList",
// "InfoXIOPluginPath", "InfoPrinterName", "InfoInterface", "InfoAttribute",
// passed through unchanged). One thread.
class MakeXIOPortInfo
{
public:
    MakeXIOPortInfo(const std::optional<QVariantMap> &parameters, const char *pluginPath);
    ~MakeXIOPortInfo();
    MakeXIOPortInfo(const MakeXIOPortInfo &) = delete;
    MakeXIOPortInfo &operator=(const MakeXIOPortInfo &) = delete;

    bool isOpened() const { return _mOpened; }
    // The port list ("InfoPrinterList": entries with "InfoAddress" data,
    // "InfoIOXType" and "InfoBiDType"), or nullopt unless opened.
    std::optional<QVariantMap> GetList() const;

private:
    MVXXIOPluginLoader _mPlugin;
    void *_mInterface = nullptr;
    bool _mOpened = false;
};
