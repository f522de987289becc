#pragma once

#include <QColor>
#include <QTableView>

// The table of the configured printers: rows of one height striped light
// blue and white (the first row light blue), the stripes going on below the
// last row, the selection drawn over them. GUI thread only.
class MVXPrinterTableView : public QTableView
{
    Q_OBJECT

public:
    static inline const QColor EvenStripeColor = QColor::fromRgbF(0.929f, 0.953f, 0.996f);
    static inline const QColor OddStripeColor = Qt::white;

    explicit MVXPrinterTableView(QWidget *parent = nullptr);

    // Paints the stripes that meet `clip` (viewport coordinates): each band
    // from its row's top, whatever row the clip starts in, cut to the clip.
    void highlightSelectionInClipRect(QPainter &painter, const QRect &clip) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
