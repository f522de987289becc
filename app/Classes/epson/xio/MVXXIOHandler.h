#pragma once

#include "epson/xio/MVXXIOInterface.h"
#include "epson/xio/MVXXIOPluginLoader.h"

#include <QByteArray>

#include <cstdint>

// Talks to one printer port through the XIO plug-in's printer I/O interface.
// Created → initialised (the plug-in accepted the set-up) → opened (Open
// succeeded) → back to initialised with Close; the destructor closes,
// terminates and releases. Operations on a handler that is not initialised (or
// not opened) answer -1 without calling the plug-in; other statuses are the
// plug-in's. One thread.
class MVXXIOHandler
{
public:
    // `portAddress` from the port list; `callback` and `context` get the
    // plug-in's status reports; `pluginPath` names the XIO plug-in.
    MVXXIOHandler(const QByteArray &portAddress, MVXXIOStatusCallback callback, void *context,
                  const char *pluginPath);
    ~MVXXIOHandler();
    MVXXIOHandler(const MVXXIOHandler &) = delete;
    MVXXIOHandler &operator=(const MVXXIOHandler &) = delete;

    bool isInitialized() const { return _mInitialized; }
    bool isOpened() const { return _mOpened; }

    std::int32_t Open();
    // Closes when open; 0 in every case.
    std::int32_t Close();
    std::int32_t Cancel();
    // `count`: in, the bytes to write (room to read); out, those written (read).
    std::int32_t Write(const void *bytes, std::uint64_t *count);
    std::int32_t Read(void *buffer, std::uint64_t *count);
    std::int32_t Flush(std::uint8_t flag);
    std::int32_t Tab();
    std::int32_t Status(void *buffer);
    std::int32_t GetInfo(MVXXIOInfo *info);

private:
    // The slot `slot` of the interface as a function of type Fn.
    template<typename Fn>
    Fn slot(int index) const;

    MVXXIOPluginLoader _mPlugin;
    void *_mInterface = nullptr;
    QByteArray _portAddress;
    MVXXIOData _portData{};
    bool _mInitialized = false;
    bool _mOpened = false;
};
