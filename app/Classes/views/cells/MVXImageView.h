#pragma once

#include "scene/MVXCanvasNode.h"

#include "platform/NotificationCenter.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <utility>

class MVXImage;
class MVXImageViewDelegate;
class MVXPrintPicture;

// The picture of one image cell, inside the cell's content view. The image
// view controller sets its frame and frame rotation (it never changes them
// itself) and answers how to draw (MVXImageViewDelegate). It draws the whole
// picture stretched over its bounds, requested at the pixel size of the
// device it is drawn on (bounds × the painter's device scale):
//   - on screen the plain picture, or the soft proof while soft proofing;
//   - in print the picture colour managed into the output colour space, at
//     full resolution, from a copy made once per print size and colour
//     setting (every band of a run reuses it);
//   - into any other target (copies, previews) plain, or colour managed
//     while the delegate forces colour correction.
// Mirroring turns the picture within the bounds.
//
// While the picture is not loaded the screen shows a busy indicator and the
// view waits, once, for the image's MVXImageLoadedNotification. A print draw
// never waits: a picture that cannot be made is remembered, and
// printFailure() names it, so that a print run does not end well with blank
// cells. GUI thread only, but print draws, which the thread pool also makes
// while the GUI thread waits for them (the print copies are guarded).
class MVXImageView : public MVXCanvasNode
{
    Q_OBJECT

public:
    MVXImageView(const QRectF &frame, platform::NotificationCenter &center, QGraphicsItem *parent = nullptr);
    ~MVXImageView() override;

    MVXImageViewDelegate *delegate() const { return _delegate; }
    // Not owned; nullptr: nothing to draw.
    void setDelegate(MVXImageViewDelegate *delegate) { _delegate = delegate; }

    MVXImage *image() const;
    // The image's pixel size.
    QSizeF imageSize() const;

    // The fit is the controller's; the view only draws again.
    void resetContentScaleToFit(bool scaleToFit, bool rotateToFit);

    // How a draw for `target` asks for its bitmap.
    struct DrawingMode
    {
        bool colourManaged = false;
        bool softProof = false;
        bool print = false;
        friend bool operator==(const DrawingMode &, const DrawingMode &) = default;
    };
    static DrawingMode drawingMode(MVXRenderTarget target, bool delegateSoftProof, bool forceColorCorrection);
    // Device pixels of `bounds` drawn with `painter`'s current transform, at
    // least one on each side and, in the same proportions, at most
    // MVXImage::kMaxBitmapPixels in all.
    static QSizeF requestedPixelSize(const QPainter &painter, const QRectF &bounds);
    // Draws `bitmap` stretched over `bounds`, mirrored within them.
    static void drawBitmap(QPainter &painter, const QRectF &bounds, const QImage &bitmap, bool flipHorizontally,
                           bool flipVertically);
    // The rows (first, end) of a bitmap of `pixels` that drawBitmap() may
    // read to fill `painter`'s device: all of them when the drawing cannot
    // be bounded.
    static std::pair<int, int> rowsRead(const QPainter &painter, const QRectF &bounds, QSize pixels,
                                        bool flipHorizontally, bool flipVertically);
    // The largest print copy, pixels: beyond it the painter scales up.
    static constexpr qint64 maxPrintPixels = qint64(1) << 26;

    // The busy indicator runs (a draw found no bitmap and waits for it).
    bool isSpinning() const { return _spinning; }
    bool isWaitingForImage() const { return _loadedObserver != 0; }

    // A print run begins (MVXCellPrintRun): the print copies of earlier runs
    // and the failure remembered go.
    void beginPrintRun();
    // Frees the print copies; the failure stays.
    void dropPrintCopies() { _printCopies.clear(); }
    // The picture a print draw could not make since beginPrintRun(), by its
    // file name; empty when there was none.
    QString printFailure() const { return _printFailure; }
    // The pixel size of the print copy of a picture drawn at `pixels`: the
    // device size, within maxPrintPixels.
    static QSize printCopySize(const QSizeF &pixels);

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

private:
    struct PrintCopy
    {
        QSize pixels;
        QByteArray colorSpace;
        int intent = 0;
        bool bpc = false;
        std::shared_ptr<MVXPrintPicture> picture;
    };

    std::shared_ptr<MVXPrintPicture> printPicture(MVXImage &image, const QSizeF &pixels);
    QImage wholePrintBitmap(MVXImage &image, QSize size, const QByteArray &colorSpace, int intent, bool bpc) const;
    void setUpImageObserver();
    void removeImageObserver();
    void showSpinner(bool show);

    platform::NotificationCenter &_center;
    MVXImageViewDelegate *_delegate = nullptr;
    platform::NotificationCenter::ObserverId _loadedObserver = 0;
    bool _spinning = false;
    // The picture as printed, at most two sizes (the bands' and the copy a
    // gallery wrap makes of the cell); dropped when the run ends or the
    // screen draws again.
    QList<PrintCopy> _printCopies;
    QString _printFailure;
};
