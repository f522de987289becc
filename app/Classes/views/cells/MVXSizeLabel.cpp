/*
 * Formats a cell's size and picture scale into one line of text and paints it on a strip pinned to
 * a scene point. Setting the text and placing the strip leave its visibility alone; showing it
 * also queues the hide through the scheduler. The values behind the text are remembered, so
 * repeated calls during a drag skip the formatting.
 */
#include "views/cells/MVXSizeLabel.h"

#include "scene/MVXScheduler.h"
#include "layout/geometry/MVXMeasurementUtils.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace {

// The platform's dark grey: one third white.
const QColor labelBackground(85, 85, 85);

// Above the pages, cells and guides.
constexpr double labelZ = 1.0e6;

} // namespace

MVXSizeLabel::MVXSizeLabel(MVXScheduler &scheduler) : _scheduler(scheduler)
{
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    setAcceptedMouseButtons(Qt::NoButton);
    setZValue(labelZ);
    setVisible(false);
}

MVXSizeLabel::~MVXSizeLabel()
{
    // A pending hide captures this label, so it must not outlive it.
    _scheduler.cancel(hideTaskKey());
}

QString MVXSizeLabel::textForCell(const QSizeF &sizePt, double contentScale, bool asPercentage,
                                  const MVXMeasurementUtils &units)
{
    QString text = QString::asprintf("%.1f x %.1f ", units.pixelsToUnits(sizePt.width()),
                                     units.pixelsToUnits(sizePt.height()))
                   + units.measurementUnit();
    // A cell without a picture has no scale, and 72 / 0 is no resolution.
    if (!(contentScale > 0) || !std::isfinite(contentScale))
        return text;
    if (asPercentage)
        return text + QString::asprintf(", %.0f%%", contentScale * 100.0);
    // At 0.24 points per image pixel this gives 72 / 0.24 = 300 ppi.
    return text + QString::asprintf(", %.0f ", 72.0 / contentScale) + tr("ppi");
}

void MVXSizeLabel::setText(const QString &text)
{
    // Text set directly no longer matches any cell values, so the next setTextForCell() must
    // format again.
    _textValues.reset();
    if (text == _text)
        return;
    _text = text;
    update();
}

void MVXSizeLabel::setTextForCell(const QSizeF &sizePt, double contentScale, bool asPercentage,
                                  const MVXMeasurementUtils &units)
{
    // The converted length of 1.0 stands in for the unit, so a changed conversion factor also
    // renews the text.
    const CellValues values{sizePt, contentScale, asPercentage, units.pixelsToUnits(1.0)};
    if (_textValues == values)
        return;
    setText(textForCell(sizePt, contentScale, asPercentage, units));
    // Stored after setText(), which clears it.
    _textValues = values;
}

void MVXSizeLabel::placeAbove(const QRectF &sceneBox)
{
    setPos(sceneBox.center().x(), sceneBox.top());
}

void MVXSizeLabel::showForAWhile()
{
    setVisible(true);
    _scheduler.later(hideTaskKey(), hideDelaySeconds, this, [this] { hideLabel(); });
}

void MVXSizeLabel::hideLabel()
{
    setVisible(false);
}

QString MVXSizeLabel::hideTaskKey() const
{
    // The address keeps the keys of labels that exist together apart.
    return QStringLiteral("MVXSizeLabel.hide.%1").arg(quintptr(this));
}

QRectF MVXSizeLabel::boundingRect() const
{
    // Relative to the item's position: x from -65 to 65, y from -7 to 5.
    return QRectF(-width / 2, overlap - height, width, height);
}

void MVXSizeLabel::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    // Only the canvas in its window shows it, never a rendering of the scene.
    if (!widget)
        return;
    const QRectF r = boundingRect();
    painter->fillRect(r, labelBackground);
    QFont font(QStringLiteral("Lucida Grande"));
    font.setPixelSize(9);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(r, Qt::AlignCenter, _text);
}
