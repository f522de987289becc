/*
 * Opens a frame's row decoder, allocates the upright bitmap and fills it on a separate thread.
 * open() settles everything that can be declined or fail early, start() launches run(), and run()
 * reports through the two callbacks. The destructor and the running decode share the _stop flag.
 */
#include "MVXFrameDecode.h"

#include <system_error>

std::optional<platform::Result<std::unique_ptr<MVXFrameDecode>>> MVXFrameDecode::open(
    std::unique_ptr<MVXImageSource> source, int index, QSize fitInto, QImage::Format format)
{
    using Opened = platform::Result<std::unique_ptr<MVXFrameDecode>>;
    auto frame = source->compactFrameAtIndex(index, fitInto);
    if (!frame)
        return std::nullopt;
    if (!frame->ok())
        return Opened(frame->error());
    // The caller expects this pixel layout, so another one is declined before a bitmap is
    // allocated.
    if ((*frame)->rows->format() != format)
        return std::nullopt;
    auto bitmap = MVXUprightFrame::makeBitmap(*(*frame)->rows, (*frame)->size, (*frame)->transformation);
    if (!bitmap)
        return Opened(source->decodeFailed(bitmap.error().description));
    // The source moves in too, since run() needs it to word a later failure.
    return Opened(std::unique_ptr<MVXFrameDecode>(
        new MVXFrameDecode(std::move(source), std::move(frame->value()), std::move(bitmap.value()))));
}

MVXFrameDecode::MVXFrameDecode(std::unique_ptr<MVXImageSource> source, MVXImageSource::CompactFrame frame,
                               QImage bitmap)
    : _source(std::move(source)), _frame(std::move(frame)), _bitmap(std::move(bitmap))
{
    // Taken while the bitmap is not shared: writing through it never detaches a copy.
    _target = {_bitmap.bits(), _bitmap.bytesPerLine(), _bitmap.depth() / 8};
}

MVXFrameDecode::~MVXFrameDecode()
{
    // The flag must be set before joining, or the join would wait for the whole picture. The
    // thread is not joinable if start() was never called or ran the decode inline.
    _stop = true;
    if (_thread.joinable())
        _thread.join();
}

void MVXFrameDecode::start(Progress progress, Ended ended)
{
    try {
        _thread = std::thread([this, progress, ended] { run(progress, ended); });
    } catch (const std::system_error &) {
        // No thread to be had: the rows come before start() returns.
        run(progress, ended);
    }
}

void MVXFrameDecode::run(const Progress &progress, const Ended &ended)
{
    // _stop is tested first, so progress is not called once the flag is seen set.
    const auto filled = MVXUprightFrame::fill(*_frame.rows, _target, _frame.size, _frame.transformation,
                                              [&](int rows) { return !_stop && progress(rows); });
    if (filled.ok())
        ended(std::nullopt);
    else
        ended(_source->decodeFailed(filled.error().description));
}
