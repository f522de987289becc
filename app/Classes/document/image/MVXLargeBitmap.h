#pragma once

#include <QImage>
#include <QSize>

// Bitmaps of whole pictures (tens of megabytes) whose memory the kernel may
// back with 2 MB pages: the first write to each 4 KB page of a fresh
// allocation is a page fault, and a 24-megapixel picture at 3 bytes a pixel
// takes 18,000 of them, which cost more than decoding it on some systems
// (virtual machines most). Smaller bitmaps are plain QImages.
namespace MVXLargeBitmap {

// An uninitialised bitmap of `size` in `format`, its memory its own (freed
// with the last copy of it); null when the memory cannot be had.
QImage make(QSize size, QImage::Format format);

} // namespace MVXLargeBitmap
