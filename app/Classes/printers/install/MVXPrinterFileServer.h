#pragma once

#include "media/downloads/MVXURLDownload.h"

#include <QDateTime>
#include <QUrl>

#include <optional>

// The server of printer files, as the installer asks it: a maker's server,
// or the printer files the program brings (a file: URL).
namespace MVXPrinterFileServer {

// The rules of every request to it: https with its certificate checks and
// no redirect to plain http; plain http only to this machine (tests); file:
// URLs of this machine's files.
MVXURLDownload::Limits limits();

// The "Last-Modified" date of the printer file at `url` from a HEAD request:
// nullopt when the server cannot be reached (logged "Error: <reason>"),
// answers with anything but 2xx (a missing file of a file: URL is 404), or
// gives no date. Blocks until the answer
// or the time-out, running an event loop of its own; any thread but the GUI
// thread.
std::optional<QDateTime> modificationDateOfPrinterDriverAtURL(const QUrl &url);

} // namespace MVXPrinterFileServer
