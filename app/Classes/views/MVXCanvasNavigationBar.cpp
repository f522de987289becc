/*
 * Builds the bar once: fit comes first in the zoom pop-up, then the given levels in the order
 * handed over, and the stretch in the row keeps the zoom at the left and the page controls at the
 * right.
 */
#include "views/MVXCanvasNavigationBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

MVXCanvasNavigationBar::MVXCanvasNavigationBar(const QList<int> &levels, QWidget *parent)
    : QWidget(parent),
      _zoomButton(new QComboBox(this)),
      _pageCountInfoField(new QLabel(this)),
      _previousPageButton(new QToolButton(this)),
      _nextPageButton(new QToolButton(this))
{
    // Data 0 stands for fit, so `levels` must not hold a 0 of its own.
    _zoomButton->addItem(tr("Fit"), 0);
    for (const int level : levels)
        _zoomButton->addItem(tr("%1%").arg(level), level);
    _previousPageButton->setArrowType(Qt::LeftArrow);
    _previousPageButton->setToolTip(tr("Previous page"));
    _nextPageButton->setArrowType(Qt::RightArrow);
    _nextPageButton->setToolTip(tr("Next page"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(_zoomButton);
    layout->addStretch();
    layout->addWidget(_previousPageButton);
    layout->addWidget(_pageCountInfoField);
    layout->addWidget(_nextPageButton);
}
