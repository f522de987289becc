#pragma once

#include "document/image/MVXImageSource.h"
#include "document/image/MVXUprightFrame.h"

#include <QColorSpace>
#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// A frame of a picture file put together on a thread of its own, row by row
// into the one bitmap that holds it (as MVXImageSource::compactImageAtIndex
// puts it together), for readers that use its rows as they come: a print
// draws the top of a picture while its bottom still decodes.
//
// The bitmap is made, uninitialised, when the decode is opened; start()
// begins writing it and tells how far it got. Readers read only rows
// already told of. Going away stops the decode at its next row and waits
// for its thread.
class MVXFrameDecode final
{
public:
    // (upright rows from the top that hold their pixels now) -> false to
    // stop. On the decode's thread, after each row placed (MVXUprightFrame::Progress).
    using Progress = MVXUprightFrame::Progress;
    // Once on the decode's thread when it ends: nothing when every row is
    // in, the error naming the file otherwise (also when it was stopped).
    using Ended = std::function<void(const std::optional<platform::Error> &failure)>;

    // Frame `index` of `source`, reduced to fit into `fitInto` as
    // compactImageAtIndex() reduces it (never larger), in `format`. Nothing
    // when the frame is one that decodes whole or whose rows come in another
    // format; an error when it cannot be decoded or its bitmap cannot be had.
    static std::optional<platform::Result<std::unique_ptr<MVXFrameDecode>>> open(
        std::unique_ptr<MVXImageSource> source, int index, QSize fitInto, QImage::Format format);
    ~MVXFrameDecode();
    MVXFrameDecode(const MVXFrameDecode &) = delete;
    MVXFrameDecode &operator=(const MVXFrameDecode &) = delete;

    // The bitmap, upright (3-byte RGB or grey), untagged: tag it with
    // colorSpace() before any copy of it is made, if at all.
    QImage &bitmap() { return _bitmap; }
    // The frame's colour space (its embedded profile), invalid without one.
    QColorSpace colorSpace() const { return _frame.rows->colorSpace(); }

    // Starts the decode; once only.
    void start(Progress progress, Ended ended);

private:
    MVXFrameDecode(std::unique_ptr<MVXImageSource> source, MVXImageSource::CompactFrame frame, QImage bitmap);
    void run(const Progress &progress, const Ended &ended);

    std::unique_ptr<MVXImageSource> _source;
    MVXImageSource::CompactFrame _frame;
    QImage _bitmap;
    MVXUprightFrame::Target _target;
    std::atomic<bool> _stop = false;
    std::thread _thread;
};
