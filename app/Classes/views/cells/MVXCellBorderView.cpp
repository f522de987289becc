/*
 * Draws a cell's border around its content view, from flat bands to wraps whose sides repeat the
 * picture. contentFrameChanged() fits the node's frame to the content and the settings;
 * paintNode() then works in the node's own coordinates and picks the drawing by type. For sides
 * taken from the picture, drawWrappedImageWithBounds() has contentCopy() render the content's
 * edges through renderContent() and paints them flipped. The print copy and the last converted
 * colour are kept in the object under one mutex. New settings need contentFrameChanged()
 * afterwards, as setBorderSettings() leaves the frame alone.
 */
#include "views/cells/MVXCellBorderView.h"

#include "printing/colour/MVXCMMTransform.h"
#include "scene/MVXSubtreeRenderer.h"
#include "scene/MVXSubtreeWalk.h"
#include "views/cells/MVXCellViewHost.h"
#include "views/cells/MVXImageViewDelegate.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <mutex>

namespace {

// Strokes by filling the stroke's outline: print bands then equal a one-shot
// render (a straight stroke is clipped to each band differently).
void strokePath(QPainter &painter, const QPainterPath &path, const QColor &color, bool dashed)
{
    QPen pen(color, 1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (dashed)
        pen.setDashPattern({2.0, 2.0});
    QPainterPathStroker stroker(pen);
    painter.fillPath(stroker.createStroke(path), color);
}

// Makes a ring: a point inside both rectangles counts twice and stays empty. With an outer 100 x
// 80 at (0, 0) and an inner 80 x 60 at (10, 10), (5, 5) is filled and (50, 40) is not. An inner
// rectangle that sticks out of the outer one would have that part filled as well.
QPainterPath evenOdd(const QRectF &outer, const QRectF &inner)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(outer);
    path.addRect(inner);
    return path;
}

QPainterPath rectPath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// Guards the copies and colours the border keeps for print: print draws of
// a band come from several threads at once.
std::mutex &printDrawGuard()
{
    // One lock serves all border views, so they take turns here. It isn't recursive: code that
    // runs under it, such as contentCopy(), must not call drawnColor().
    static std::mutex guard;
    return guard;
}

} // namespace

MVXCellBorderView::MVXCellBorderView(const QRectF &frame, QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setFrame(frame);
    setAcceptedMouseButtons(Qt::NoButton);
    setDrawsContent(isDrawnType(_borderSettings.borderType()));
}

void MVXCellBorderView::setBorderSettings(const MVXCellBorderSettings &settings)
{
    _borderSettings = settings;
    setDrawsContent(isDrawnType(settings.borderType()));
}

void MVXCellBorderView::setContentView(MVXCanvasNode *view)
{
    _contentView = view;
    if (view)
        contentFrameChanged();
}

// Puts the outline the insets away from the content, less the overlap by which the container
// enlarged the content view. Content of 100 x 80 at (20, 20), insets of 10 and an overlap of 2
// give a frame of 116 x 96 at (12, 12).
void MVXCellBorderView::contentFrameChanged()
{
    const QRectF content = _contentView ? _contentView->frame() : QRectF();
    const MVXEdgeInsets insets = _borderSettings.borders();
    const double overlap = _borderSettings.borderOverlap();
    QRectF frame(content.x() - insets.left + overlap, content.y() - insets.top + overlap,
                 content.width() + insets.left + insets.right - 2.0 * overlap,
                 content.height() + insets.top + insets.bottom - 2.0 * overlap);
    // Under a wrap of type 4 the container grew the content view over the
    // sides by the frame width; the border keeps to the wrap's outline.
    if (_borderSettings.borderType() == 4) {
        const double f = _borderSettings.borderFrame();
        frame.adjust(f, f, -f, -f);
    }
    setFrame(frame);
    update();
}

bool MVXCellBorderView::hasTransparentBorder() const
{
    return _borderSettings.borderColor().alpha() == 0;
}

bool MVXCellBorderView::showsLayoutLines(const MVXRenderContext &context) const
{
    return !context.isPrint() && _host && _host->page().shouldShowCellDecorations() && _host->page().shouldShowLayoutRects();
}

// Runs the colour as a one-pixel image through the colour transform and remembers the last result
// only. Without a delegate or an output colour space the colour comes back unchanged.
QColor MVXCellBorderView::drawnColor(const QColor &color, const MVXRenderContext &context)
{
    const std::lock_guard guard(printDrawGuard());
    const bool softProof = context.target == MVXRenderTarget::SoftProof ||
                           (context.isOnScreen() && _imageViewDelegate && _imageViewDelegate->isSoftProof());
    if ((!context.isPrint() && !softProof) || !_imageViewDelegate)
        return color;
    const QByteArray colorSpace = _imageViewDelegate->outputColorSpace();
    if (colorSpace.isEmpty())
        return color;
    const int intent = _imageViewDelegate->renderingIntent();
    const bool bpc = _imageViewDelegate->blackPointCompensation();
    // Holds each input of the conversion, softProof included, so that a proof's result isn't
    // reused in print.
    const QString key = QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(color.rgba())
                            .arg(qHash(colorSpace))
                            .arg(intent)
                            .arg(bpc)
                            .arg(softProof);
    if (key != _colorKey) {
        QImage pixel(1, 1, QImage::Format_RGB32);
        // The pixel format has no alpha, so the alpha is left out here and put back on the result.
        pixel.fill(QColor(color.red(), color.green(), color.blue()));
        const QImage converted =
            MVXCMMTransform::newTransformedImage(pixel, QByteArray(), colorSpace, intent, bpc, softProof);
        // A failed conversion falls back to the plain colour, which is then kept under the key
        // like a result.
        _drawnColor = converted.isNull() ? color : converted.pixelColor(0, 0);
        _drawnColor.setAlpha(color.alpha());
        _colorKey = key;
    }
    return _drawnColor;
}

void MVXCellBorderView::paintNode(QPainter &painter, const MVXRenderContext &context)
{
    const int type = _borderSettings.borderType();
    if (!isDrawnType(type))
        return;
    const QRectF view = bounds();
    const double overlap = _borderSettings.borderOverlap();
    const double frameWidth = _borderSettings.borderFrame();
    const double inner = _borderSettings.borderBackside() - overlap;
    QRectF content = _contentView ? _contentView->frame().translated(-frame().topLeft()) : QRectF();
    QRectF contentBounds = _contentView ? _contentView->bounds() : QRectF();
    // The content view covers the sides here, so the frame width comes off each side to get the
    // picture's face: with a width of 30, a view of 260 x 180 gives 200 x 120.
    if (type == 4) {
        contentBounds.setSize(contentBounds.size() - QSizeF(2 * frameWidth, 2 * frameWidth));
        content = QRectF(content.topLeft() + QPointF(frameWidth, frameWidth), contentBounds.size());
    }
    const bool layoutLines = showsLayoutLines(context);
    const QRectF backside(inner, inner, view.width() - 2 * inner, view.height() - 2 * inner);

    painter.save();
    switch (type) {
    case 1:
        painter.fillPath(evenOdd(view, content), drawnColor(_borderSettings.borderColor(), context));
        if (hasTransparentBorder() && layoutLines)
            strokePath(painter, rectPath(view), QColor::fromRgbF(0.5f, 0.5f, 0.5f), false);
        break;
    case 2:
        // The hole is a point smaller on each side than the content, so the colour laps over the
        // picture's edge.
        painter.fillPath(evenOdd(backside, content.adjusted(1, 1, -1, -1)),
                         drawnColor(_borderSettings.borderColor(), context));
        drawWrapLines(painter, contentBounds, layoutLines);
        break;
    // Types 3, 4 and 5 end up here. The order counts: the veil goes over the mirrored sides, and
    // the lines go over the veil.
    default:
        if (type != 4)
            drawWrappedImageWithBounds(painter, contentBounds, context);
        if (layoutLines)
            painter.fillPath(evenOdd(backside, content.adjusted(overlap, overlap, -overlap, -overlap)),
                             QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.5f));
        drawWrapLines(painter, contentBounds, layoutLines);
        break;
    }
    painter.restore();
}

void MVXCellBorderView::drawWrapLines(QPainter &painter, const QRectF &contentBounds, bool layoutLines)
{
    const double back = _borderSettings.borderBackside();
    // With a frame width of 30 and an overlap of 2 this is 54, so content 200 wide gets a red
    // rectangle 254 wide.
    const double grow = 2 * (_borderSettings.borderFrame() - _borderSettings.borderOverlap() - 1);
    if (layoutLines)
        strokePath(painter,
                   rectPath(QRectF(back + 1, back + 1, contentBounds.width() + grow, contentBounds.height() + grow)),
                   Qt::red, true);
    strokePath(painter, rectPath(bounds()), QColor::fromRgbF(0.2f, 0.2f, 0.2f), true);
}

QString MVXCellBorderView::contentState(double scale) const
{
    // What the copy shows: every node's place below the content view, and
    // how the picture is drawn.
    QString state = QString::number(scale);
    if (_contentView)
        forEachNodeInSubtree(*_contentView, [&](const MVXCanvasNode &node) {
            const QRectF f = node.frame();
            state += QStringLiteral("|%1,%2,%3,%4,%5").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(
                node.frameRotation());
        });
    // The picture counts by the address of its image object, not by its pixels.
    if (_imageViewDelegate)
        state += QStringLiteral("|%1,%2,%3,%4,%5,%6")
                     .arg(quintptr(_imageViewDelegate->imageForView()))
                     .arg(_imageViewDelegate->flipHorizontally())
                     .arg(_imageViewDelegate->flipVertically())
                     .arg(qHash(_imageViewDelegate->outputColorSpace()))
                     .arg(_imageViewDelegate->renderingIntent())
                     .arg(_imageViewDelegate->blackPointCompensation());
    return state;
}

QList<QImage> MVXCellBorderView::printCopy() const
{
    if (_printCopy.isNull())
        return {};
    return {_printCopy.top.image, _printCopy.bottom.image, _printCopy.left.image, _printCopy.right.image};
}

void MVXCellBorderView::dropPrintCopy()
{
    _printCopy = WrapCopy();
    _printCopyState.clear();
}

QImage MVXCellBorderView::renderContent(const QRect &area, double scale, bool print) const
{
    // Comes out null for an empty size or when the memory can't be had; contentCopy() then gives
    // up the whole set.
    QImage copy(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull())
        return copy;
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Whole pixels: each strip holds exactly the pixels of a whole copy.
    painter.translate(-area.x(), -area.y());
    // Scaling after the move keeps the offset in pixels: at scale 5, an area starting at pixel 980
    // puts content x 196 in column 0.
    painter.scale(scale, scale);
    MVXRenderContext context;
    context.target = print ? MVXRenderTarget::Print : MVXRenderTarget::Other;
    MVXSubtreeRenderer::render(painter, *_contentView, context);
    return copy;
}

// The caller must hold printDrawGuard(), since the stored copy and the host's colour correction
// switch are changed here. In print an unchanged state returns the stored copy; a draw that isn't
// print frees it.
MVXCellBorderView::WrapCopy MVXCellBorderView::contentCopy(const MVXRenderContext &context, double scale,
                                                           double stripPixels)
{
    if (!_contentView)
        return {};
    const bool print = context.isPrint();
    const QString state = print ? contentState(scale) : QString();
    if (print && state == _printCopyState && !_printCopy.isNull())
        return _printCopy;
    if (!print)
        dropPrintCopy();

    const QSizeF size = _contentView->bounds().size() * scale;
    const int width = std::max(1, int(size.width()));
    const int height = std::max(1, int(size.height()));
    // A pixel more on each side than the sides read, for the smooth sampling.
    const int strip = int(std::ceil(stripPixels)) + 2;
    const bool force = print || (context.isOnScreen() && _imageViewDelegate && _imageViewDelegate->isSoftProof());
    if (_host)
        _host->setForceColorCorrection(force);
    WrapCopy copy;
    // Strips are worth it only while their area stays below that of the whole copy. For 1000 x 600
    // pixels and strips of 153, 2 * 153 * 1600 = 489600 is below 600000, so strips are rendered.
    // It also follows that twice the strip is less than either side, so opposite strips don't meet
    // and no offset goes negative.
    if (2 * qint64(strip) * (width + height) >= qint64(width) * height) {
        const QImage whole = renderContent(QRect(0, 0, width, height), scale, print);
        copy = WrapCopy{{whole, {}}, {whole, {}}, {whole, {}}, {whole, {}}};
    } else {
        const QRect top(0, 0, width, strip);
        const QRect bottom(0, height - strip, width, strip);
        const QRect left(0, 0, strip, height);
        const QRect right(width - strip, 0, strip, height);
        copy = WrapCopy{{renderContent(top, scale, print), top.topLeft()},
                        {renderContent(bottom, scale, print), bottom.topLeft()},
                        {renderContent(left, scale, print), left.topLeft()},
                        {renderContent(right, scale, print), right.topLeft()}};
    }
    // Switched off before the check below can return, so a failed copy doesn't leave the
    // correction on.
    if (_host)
        _host->setForceColorCorrection(false);
    // A copy that could not be made in full draws no sides at all.
    for (const EdgeStrip *part : {&copy.top, &copy.bottom, &copy.left, &copy.right})
        if (part->image.isNull())
            return {};
    // Only a complete copy gets here, so after a failed one the next print draw tries again.
    if (print) {
        _printCopy = copy;
        _printCopyState = state;
    }
    return copy;
}

void MVXCellBorderView::drawWrappedImageWithBounds(QPainter &painter, const QRectF &contentBounds,
                                                   const MVXRenderContext &context)
{
    const double k = context.isPrint() ? printCopyScale : 1.0;
    const double f = _borderSettings.borderFrame();
    // The lock covers the copying only. The result shares its pixels with the stored copy and
    // keeps them alive, so painting can go on unlocked even if the stored one is dropped
    // meanwhile.
    const WrapCopy copy = [&] {
        const std::lock_guard guard(printDrawGuard());
        return contentCopy(context, k, f * k + 1);
    }();
    if (copy.isNull())
        return;
    const MVXEdgeInsets b = _borderSettings.borders();
    const double overlap = _borderSettings.borderOverlap();
    const double inner = _borderSettings.borderBackside() - overlap;
    const double w = contentBounds.width();
    const double h = contentBounds.height();
    const double fk = f * k;
    const double wk = w * k;
    const double hk = h * k;
    // Depth of the source in pixels: a frame width of 30 reads 150 in print, while type 5 reads
    // half a pixel and stretches it over the same 30 points.
    const double s = _borderSettings.borderType() == 5 ? 0.5 : fk;
    // The flips turn about these points. With a left inset of 42, an overlap of 2 and a frame
    // width of 30, tx is 41 and the left band runs from 41 down to 11.
    const double tx = b.left - overlap + 1;
    const double ty = b.top - overlap + 1;
    const double rx = bounds().width() - inner - 1;
    const double by = bounds().height() - inner - 1;

    struct Draw
    {
        QPointF translation;
        QPointF scale;
        QRectF destination;
        QRectF source; // in the whole copy, y measured from its bottom
        const EdgeStrip &strip; // the part of the copy that holds the source
    };
    // Each band starts 1 point inside the picture's edge and reaches F out,
    // showing the strip along that edge mirrored across it; the corners the
    // corner squares mirrored through the corner.
    const Draw draws[] = {
        {{tx - 1, ty}, {1, -1}, {0, 0, w, f}, {0, hk - fk - 1, wk, s}, copy.top},
        {{tx, ty - 1}, {-1, 1}, {0, 0, f, h}, {0, 0, s, hk}, copy.left},
        {{rx, ty - 1}, {-1, 1}, {0, 0, f, h}, {wk - fk - 1, 0, s, hk}, copy.right},
        {{tx - 1, by}, {1, -1}, {0, 0, w, f}, {0, 0, wk, s}, copy.bottom},
        {{tx, ty}, {-1, -1}, {0, 0, f, f}, {0, hk - fk - 1, fk, s}, copy.top},
        {{rx, ty}, {-1, -1}, {0, 0, f, f}, {wk - fk, hk - fk - 1, fk, s}, copy.top},
        {{tx, by}, {-1, -1}, {0, 0, f, f}, {0, 0, fk, s}, copy.bottom},
        {{rx, by}, {-1, -1}, {0, 0, f, f}, {wk - fk, 0, fk, s}, copy.bottom},
    };
    for (const Draw &draw : draws) {
        // Restored after each pass, or the shifts and flips would add up.
        painter.save();
        painter.translate(draw.translation);
        painter.scale(draw.scale.x(), draw.scale.y());
        // The sides show only over what is already drawn beneath (the paper).
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Turns y from the bottom into y from the top, then into the strip's own pixels. In a copy
        // 600 high, a source at 0 with height 150 starts at row 450; in a bottom strip placed at
        // 447 that is row 3.
        const QRectF source(draw.source.x(), hk - draw.source.y() - draw.source.height(), draw.source.width(),
                            draw.source.height());
        painter.drawImage(draw.destination, draw.strip.image, source.translated(-draw.strip.offset));
        painter.restore();
    }
}
