/*
 * Picks the row decoder for a file by its format name, and asks the same decoders about profiled
 * CMYK.
 */
#include "MVXFrameRows.h"

#include "document/image/MVXJpegRows.h"
#include "document/image/MVXPngRows.h"
#include "document/image/MVXTiffRows.h"

std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> MVXFrameRows::open(const QByteArray &format,
                                                                                  QIODevice &device, int index,
                                                                                  QSize atLeast)
{
    if (format == "tiff")
        return MVXTiffRows::open(device, index);
    // One frame only in the others.
    if (index != 0)
        return std::nullopt;
    // Only the JPEG decoder is given the minimum size; the TIFF and PNG ones are opened without
    // it.
    if (format == "jpeg")
        return MVXJpegRows::open(device, atLeast);
    if (format == "png")
        return MVXPngRows::open(device);
    return std::nullopt;
}

bool MVXFrameRows::isProfiledCmyk(const QByteArray &format, QIODevice &device, int index)
{
    if (format == "tiff")
        return MVXTiffRows::isProfiledCmyk(device, index);
    // PNG and unknown formats give false, as does a JPEG index other than 0, matching what open()
    // takes.
    return format == "jpeg" && index == 0 && MVXJpegRows::isProfiledCmyk(device);
}
