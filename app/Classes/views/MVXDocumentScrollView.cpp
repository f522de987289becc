#include "views/MVXDocumentScrollView.h"

#include <QScrollBar>

MVXDocumentScrollView::MVXDocumentScrollView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setBackgroundBrush(QColor(128, 128, 128));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Always shown, so that the room for pages does not jump as it appears.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setFrameShape(QFrame::NoFrame);
}

int MVXDocumentScrollView::verticalScrollerWidth() const
{
    return verticalScrollBar()->sizeHint().width();
}

void MVXDocumentScrollView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    emit frameResized();
}
