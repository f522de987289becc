#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class MVXCMMTransform;
class MVXFrameDecode;

// A picture as a print run draws it: its bitmap at the size printed, in the
// output's colours, made once per run and size and read by every band.
//
// A picture given whole is ready at once. One given as a decode is put
// together on the decode's own thread while the bands are drawn: a draw
// waits only for the rows it reads, and the threads that wait meanwhile
// convert the rows decoded so far into the output's colours, a piece of
// rows each at a time, so that decoding, colour and drawing overlap and the
// picture is still held once. Each row is converted exactly once, in place,
// by the same transform as a whole picture's: the pixels are the same.
//
// Any thread. Going away stops the decode and waits for its thread.
class MVXPrintPicture final
{
public:
    // How the rows are converted: from `input` (ICC data; empty: the
    // picture's own profile, or sRGB) into `output` with the intent and
    // black-point compensation. No `output`: the rows are printed as decoded.
    struct Colour
    {
        QByteArray input;
        QByteArray output;
        int intent = 0;
        bool bpc = false;
    };

    // A picture already in its printed colours.
    explicit MVXPrintPicture(QImage whole);
    // Starts `decode` (of 3-byte RGB rows, untagged) and makes the transform
    // into `colour.output` while the first rows come (or takes the one an
    // earlier picture of the same colours had made).
    MVXPrintPicture(std::unique_ptr<MVXFrameDecode> decode, const Colour &colour);
    ~MVXPrintPicture();
    MVXPrintPicture(const MVXPrintPicture &) = delete;
    MVXPrintPicture &operator=(const MVXPrintPicture &) = delete;

    QSize size() const { return _bitmap.size(); }
    // The bitmap, of which only rows waitForRows() answered for may be read.
    const QImage &bitmap() const { return _bitmap; }

    // Waits until rows first .. end - 1 (clamped to the bitmap) hold their
    // printed colours, converting decoded rows meanwhile; false when the
    // picture could not be decoded (logged once, naming the file).
    bool waitForRows(int first, int end);

    // For tests: rows are decoded only as far as a reader has asked for,
    // so that every draw waits for its rows while the decode lags behind.
    static void setDecodeOnDemandForTesting(bool onDemand);

private:
    bool decoded(int rows);
    void ended(const std::optional<platform::Error> &failure);
    void colourPiece(int piece) const;
    int pieceEnd(int piece) const { return std::min(_bitmap.height(), (piece + 1) * _pieceRows); }
    bool piecesDone(int first, int last) const;

    QImage _bitmap;
    uchar *_bits = nullptr;
    int _pieceRows = 1;
    bool _onDemand = false;
    std::shared_ptr<const MVXCMMTransform> _transform;

    std::mutex _guard;
    std::condition_variable _changed;
    int _decoded = 0;   // rows the decode has put in, from the top
    int _asked = 0;     // on demand: the rows readers asked for
    int _nextPiece = 0; // the first piece no thread has taken to convert
    std::vector<bool> _pieceDone;
    int _donePrefix = 0; // pieces converted from the top without a gap
    bool _failed = false;
    bool _stopping = false;

    // Last: stopped and joined first when the picture goes.
    std::unique_ptr<MVXFrameDecode> _decode;
};
