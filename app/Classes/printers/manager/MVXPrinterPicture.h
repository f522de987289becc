#pragma once

#include <QImage>
#include <QSize>

class MVXPrinter;

// The picture the application shows of a printer, fitted into `size`
// (keeping its proportions): the printer's own (MVXPrinter::thumbnailImage),
// or, for a model the application has no picture of, a printer drawn in
// outline. A null image for an empty size. GUI thread.
class MVXPrinterPicture
{
public:
    MVXPrinterPicture() = delete;

    static QImage forPrinter(const MVXPrinter &printer, const QSize &size);
};
