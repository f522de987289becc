#pragma once

#include "platform/Error.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class MVXPrintEncoder;

// Holds back the start of a page (or roll segment) in the printer language
// until the page's first band with ink. A run cancelled before then leaves
// no page of it in the job, where starting it at once would feed a blank
// sheet (or a page header without rows) to the printer.
//
// The white bands before the first ink are remembered by place and size
// only, and made again (every byte 0xFF, as the band renderer fills them)
// when the page starts: memory stays one band. A page that ends without any
// ink is started then and printed blank, as it was asked for. For a run that
// is not cancelled the language gets the same calls, in the same order, as
// without holding back. One thread: the run's.
class MVXDeferredPageStart
{
public:
    // Whether a step's result lets the run go on; records the first failure
    // with its step ("startPage", "sendBand").
    using Check = std::function<bool(const QString &step, const platform::Result<void> &result)>;
    // Told after each band the language took, with the band's place.
    using Sent = std::function<void(const QRectF &destination)>;

    explicit MVXDeferredPageStart(MVXPrintEncoder &language) : _language(language) {}

    // A page or roll segment of `size` points begins; nothing is sent yet.
    void beginPage(QSizeF size);
    // One band of the page, top to bottom. False when a step failed.
    bool sendBand(const QImage &band, const QRectF &destination, const Check &check, const Sent &sent);
    // Starts the page now when it has not started, sending the white bands
    // held so far: for a page that ends without ink. False when a step failed.
    bool startPage(const Check &check, const Sent &sent);

    // Whether the current page has started in the language.
    bool pageStarted() const { return _pageStarted; }
    // Whether any page of the run has.
    bool anyPageStarted() const { return _anyPageStarted; }

    // True when every pixel byte of `band` is 0xFF: paper white, no ink.
    static bool isBlank(const QImage &band);

private:
    struct HeldBand
    {
        QRectF destination;
        QSize size;
        QImage::Format format;
    };

    MVXPrintEncoder &_language;
    std::optional<QSizeF> _size;
    QList<HeldBand> _held;
    bool _pageStarted = false;
    bool _anyPageStarted = false;
};
