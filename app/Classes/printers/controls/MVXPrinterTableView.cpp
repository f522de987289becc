#include "MVXPrinterTableView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

MVXPrinterTableView::MVXPrinterTableView(QWidget *parent) : QTableView(parent)
{
    // Stripes stand for rows, so every row keeps the one height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void MVXPrinterTableView::highlightSelectionInClipRect(QPainter &painter, const QRect &clip) const
{
    const int step = verticalHeader()->defaultSectionSize();
    if (step <= 0)
        return;
    // Stripes belong to rows, so they are counted in the table's own
    // coordinates and move when it scrolls.
    const int offset = verticalOffset();
    const QRect visible = viewport()->rect();
    for (int y = (clip.top() + offset) / step * step; y < clip.bottom() + 1 + offset; y += step) {
        const int stripe = (y + step / 2) / step;
        const QRect band(visible.x(), y - offset, visible.width(), step);
        painter.fillRect(band & clip, stripe % 2 == 0 ? EvenStripeColor : OddStripeColor);
    }
}

void MVXPrinterTableView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        highlightSelectionInClipRect(painter, event->rect());
    }
    QTableView::paintEvent(event);
}
