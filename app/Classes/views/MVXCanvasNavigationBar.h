#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

// The bar under the canvas: the zoom pop-up (each item's data is a zoom
// level in percent, 0 for fit), "Page n of m" and the previous and next page
// buttons. It only shows; the canvas controller fills it and hears its
// controls. GUI thread only.
class MVXCanvasNavigationBar : public QWidget
{
    Q_OBJECT

public:
    // `levels`: the zoom levels offered below the fit item, in percent.
    MVXCanvasNavigationBar(const QList<int> &levels, QWidget *parent = nullptr);

    QComboBox *zoomButton() const { return _zoomButton; }
    QLabel *pageCountInfoField() const { return _pageCountInfoField; }
    QToolButton *previousPageButton() const { return _previousPageButton; }
    QToolButton *nextPageButton() const { return _nextPageButton; }

private:
    QComboBox *_zoomButton;
    QLabel *_pageCountInfoField;
    QToolButton *_previousPageButton;
    QToolButton *_nextPageButton;
};
