#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <functional>
#include <optional>

// A printer language as a print run drives it: the run hands it the bands of
// each page (or roll segment) and it writes its printer data through the
// output block into the raw CUPS job. Called on the run's thread only.
class MVXPrintEncoder
{
public:
    // Writes bytes into the job; false when the job refused them.
    using OutputBlock = std::function<bool(QByteArrayView)>;

    virtual ~MVXPrintEncoder() = default;

    // The resolution the pages are rendered at, dots per inch.
    virtual QSizeF resolution() const = 0;
    // The printer's ICC profile (the print quality's for the printer's ink
    // set) that the pages are colour managed into; empty: the pages'
    // source chooses.
    virtual QByteArray outputProfile() const { return {}; }
    // The copy count of the CUPS job when the user asked for `requested`
    // (a printer keeping the copies itself takes one).
    virtual int cupsCopies(int requested) const { return requested; }
    virtual platform::Result<void> startJob(OutputBlock output) = 0;
    // A page or roll segment of `size` points begins.
    virtual platform::Result<void> startPage(QSizeF size) = 0;
    // One band: its rows and where they go on the page, in pixels.
    virtual platform::Result<void> sendBand(const QImage &band, const QRectF &destination) = 0;
    virtual platform::Result<void> endPage() = 0;
    // Ends a page the run was cancelled in, however much of it was sent.
    virtual void abortPage() = 0;
    virtual platform::Result<void> endJob() = 0;

    // The CUPS job's identifier, once the job exists (before startJob).
    virtual void setJobID(int /*jobID*/) {}
    // Whether pages are laid out by their content extents and split at their
    // cut positions (roll paper); when not, every page prints whole.
    virtual bool usesPageExtentsAndCuts() const { return true; }
    // A page begins (before its first startPage): its manual cut lines, in
    // rendered pixel rows from the top of the page, ascending.
    virtual void beginPage(const QList<double> & /*manualCutRows*/) {}
    // The page count that progress reports for a run of `pages` pages: 0 for
    // a language that counts roll segments whose number is not known ahead.
    virtual quint64 progressPageCount(quint64 pages) const { return pages; }
    // The fraction of the page done after the band at `destination` went out;
    // none when that band reports nothing. `pageBottom`: the page's bottom
    // edge in pixels.
    virtual std::optional<double> progressAfterBand(const QRectF &destination, double pageBottom) const
    {
        if (pageBottom <= 0)
            return std::nullopt;
        return std::min(1.0, destination.bottom() / pageBottom);
    }
};
