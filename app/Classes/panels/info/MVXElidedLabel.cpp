/*
 * Takes over QLabel's size hints and painting, so that the layout sets the width and the text is
 * elided anew at each paint.
 */
#include "panels/info/MVXElidedLabel.h"

#include <QPainter>

MVXElidedLabel::MVXElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Ignored makes the layout disregard the hinted width, while the height still follows
    // sizeHint().
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize MVXElidedLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

QSize MVXElidedLabel::sizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 12, fontMetrics().height());
}

// QLabel's own painting is not called, so alignment and text colour have to be applied here.
void MVXElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}
