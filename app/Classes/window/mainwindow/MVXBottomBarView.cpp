/*
 * Fills the whole rectangle first and then draws the edge over its top pixel row; the other order
 * would hide the line.
 */
#include "window/mainwindow/MVXBottomBarView.h"

#include <QPainter>

MVXBottomBarView::MVXBottomBarView(QWidget *parent) : QWidget(parent) {}

void MVXBottomBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.91f, 0.91f, 0.91f));
    painter.setPen(QColor::fromRgbF(0.74f, 0.74f, 0.74f));
    painter.drawLine(0, 0, width(), 0);
}
