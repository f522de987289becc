#pragma once

#include "media/downloads/MVXURLDownload.h"

#include <QDateTime>
#include <QUrl>

#include <optional>

// The maker's server of printer files, as the installer asks it.
namespace MVXPrinterFileServer {

// The rules of every request to it: https with its certificate checks and
// no redirect to plain http; plain http only to this machine (tests).
MVXURLDownload::Limits limits();

// The "Last-Modified" date of the printer file at `url` from a HEAD request:
// nullopt when the server cannot be reached (logged "Error: <reason>"),
// answers with anything but 2xx, or gives no date. Blocks until the answer
// or the time-out, running an event loop of its own; any thread but the GUI
// thread.
std::optional<QDateTime> modificationDateOfPrinterDriverAtURL(const QUrl &url);

} // namespace MVXPrinterFileServer
