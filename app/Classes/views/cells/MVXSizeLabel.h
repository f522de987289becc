#pragma once

#include <QGraphicsObject>
#include <QSizeF>
#include <QString>

#include <optional>

class MVXMeasurementUtils;
class MVXScheduler;

// The small dark strip above a cell that shows the cell's size in the user's
// unit and the picture's resolution (or its scale, for a PDF page) while the
// user resizes the cell, and hides itself a while after the last resize.
//
// It is a top-level scene item above the pages: it does not turn with the
// cell, keeps its size at every zoom (it ignores the view's transformation)
// and draws on screen only, so no page rendering (print bands, previews,
// thumbnails) ever shows it. The delayed hiding goes through the canvas's
// scheduler, which holds it back while a mouse gesture is tracking.
// GUI thread only.
class MVXSizeLabel : public QGraphicsObject
{
    Q_OBJECT

public:
    // Device pixels: the strip is centred over the cell and its lower
    // overlap pixels lie on the cell's handle margin.
    static constexpr double width = 130.0;
    static constexpr double height = 12.0;
    static constexpr double overlap = 5.0;
    static constexpr double hideDelaySeconds = 2.0;

    // Hidden at first; `scheduler` outlives the label.
    explicit MVXSizeLabel(MVXScheduler &scheduler);
    ~MVXSizeLabel() override;

    // "4.0 x 6.0 in, 300 ppi" for a bordered cell of `sizePt` points whose
    // picture shows `contentScale` points per image pixel; "…, 150%" with
    // `asPercentage`. Without a usable scale (no picture) only the size.
    static QString textForCell(const QSizeF &sizePt, double contentScale, bool asPercentage,
                               const MVXMeasurementUtils &units);

    QString text() const { return _text; }
    void setText(const QString &text);
    // The text of textForCell(); made again only when one of the values
    // changed (a cell that moves keeps its text).
    void setTextForCell(const QSizeF &sizePt, double contentScale, bool asPercentage,
                        const MVXMeasurementUtils &units);
    // Centres the strip over `sceneBox`, the upright box around the turned cell.
    void placeAbove(const QRectF &sceneBox);

    // Shows the label and (re)schedules its hiding hideDelaySeconds from now.
    void showForAWhile();
    void hideLabel();
    // The scheduler key of the pending hide.
    QString hideTaskKey() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    struct CellValues
    {
        QSizeF sizePt;
        double contentScale = 0.0;
        bool asPercentage = false;
        double unitsPerPoint = 0.0;
        bool operator==(const CellValues &) const = default;
    };

    MVXScheduler &_scheduler;
    QString _text;
    std::optional<CellValues> _textValues; // what _text was made of
};
