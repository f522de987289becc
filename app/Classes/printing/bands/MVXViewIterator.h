#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <optional>

class MVXViewIteratorProtocol;

// Renders a view at a printer resolution in bands of `rowsPerBand` pixel rows
// (64 by default), so that a page never exists as one bitmap: memory stays at
// one band whatever the page length. Driven from the print run's thread; each
// band is drawn in one blocking hop to the GUI thread; for a view that may be
// drawn side by side the GUI thread draws the page's first row alone, then
// the rows of every band in strips of the band's memory, side by side with
// the thread pool.
//
// Bands are RGBA8888 premultiplied, the row 0 being the top of the band; a
// view point (x, y) lands on column (x - left inset) x hScale and row
// (y - top of the band) x vScale. Every band is filled with opaque white
// before the view draws, and a band cut short (at a cut or the page end) is
// handed over with only its own rows: no content of an earlier band shows.
//
// Push: enumerateBandsWithCuts() walks the page top to bottom, split into
// segments at the cut positions. Pull: nextBand() renders one band per call.
class MVXViewIterator
{
public:
    // (flag, segment size in points) -> true to render the segment. The flag is always false.
    using PreBlock = std::function<bool(bool, QSizeF)>;
    // (band rows, destination rectangle in pixels; y counts from the segment's top).
    using ProcessBlock = std::function<void(const QImage &, const QRectF &)>;
    // -> true to go on with the next segment.
    using PostBlock = std::function<bool()>;
    // Pull mode: (top of the next band, pageMaxY) in points -> true to go on.
    using ProgressBlock = std::function<bool(double, double)>;

    // The view must outlive the iterator; prepareView() is called now and
    // restoreView() when the iterator goes (both on the GUI thread).
    explicit MVXViewIterator(MVXViewIteratorProtocol &view);
    ~MVXViewIterator();
    MVXViewIterator(const MVXViewIterator &) = delete;
    MVXViewIterator &operator=(const MVXViewIterator &) = delete;

    unsigned rowsPerBand() const { return _rowsPerBand; }
    void setRowsPerBand(unsigned rows) { _rowsPerBand = rows; }
    // Optional vertical range (location, length in points) holding content;
    // used when its length is above 0.
    void setPageExtents(double location, double length) { _pageExtents = {location, length}; }
    double pageMaxY() const { return _pageMaxY; }
    void setPageMaxY(double maxY) { _pageMaxY = maxY; }
    void setProgressBlock(ProgressBlock block) { _progressBlock = std::move(block); }

    // Resolution in dots per inch; false for a resolution not above 0 or a
    // band that cannot be made.
    bool prepareWithResolution(QSizeF dpi);
    // The imageable area fills `pixels`; false when it or the area is empty.
    bool prepareWithSize(QSizeF pixels);

    double hScale() const { return _hScale; }
    double vScale() const { return _vScale; }
    double bandSize() const { return _bandSize; }
    QSize bandPixels() const { return _band.size(); }
    double boundsMinY() const { return _boundsMinY; }
    double boundsMaxY() const { return _boundsMaxY; }

    // (x x hScale, (y - boundsMinY) x vScale).
    QPointF transformPoint(QPointF point) const;

    // False (logged) without a preparation.
    bool enumerateBandsWithCuts(const std::optional<QList<double>> &cuts, const PreBlock &pre,
                                const ProcessBlock &process, const PostBlock &post);
    // The next band's rows, with its destination rectangle in `dstRect`
    // (height not rounded); a null image at the end (rectangle height <= 0)
    // or when the progress block says stop (zero rectangle).
    QImage nextBand(QRectF *dstRect);

private:
    bool finishPreparation();
    // Draws srcRect into the band (GUI thread) and answers its first `rows` rows.
    QImage renderBand(int rows);
    // Draws the band's rows first .. first + rows - 1 (`bits`: the band's
    // memory; `band`: the band's transform from view points).
    void drawRows(uchar *bits, const QTransform &band, int first, int rows);

    MVXViewIteratorProtocol &_view;
    QRectF _bounds;
    MVXEdgeInsets _insets;
    QImage _band;
    double _hScale = 0.0;
    double _vScale = 0.0;
    double _boundsMinY = 0.0;
    double _boundsMaxY = 0.0;
    QRectF _srcRect;
    QRectF _dstRect;
    double _bandSize = 0.0;
    unsigned _rowsPerBand = 64;
    double _pageMaxY = 0.0;
    QPointF _pageExtents;
    // Whether a draw of the page made what the view keeps for print.
    bool _viewReadied = false;
    ProgressBlock _progressBlock;
};
