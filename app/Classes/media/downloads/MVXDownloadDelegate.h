#pragma once

#include "platform/Error.h"

class MVXDownloadThread;

// What a download thread reports, on the download thread itself (never the
// GUI thread): a delegate that touches widgets passes that work on. Every
// operation is optional.
class MVXDownloadDelegate
{
public:
    virtual ~MVXDownloadDelegate() = default;

    virtual void downloadDidBegin(MVXDownloadThread &) {}
    // After each block of data; `percent` of the expected size.
    virtual void downloadDidProgress(MVXDownloadThread &, double /*percent*/) {}
    // The whole body is in the file the thread's filename() names.
    virtual void downloadFinished(MVXDownloadThread &) {}
    virtual void downloadFailed(MVXDownloadThread &, const platform::Error &) {}
};
