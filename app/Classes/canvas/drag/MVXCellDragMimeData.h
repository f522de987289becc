#pragma once

#include <QList>
#include <QMimeData>
#include <QPointer>

class MVXCellViewController;

// The data of a drag of cells, made only when a reader asks for it: then
// each dragged cell that still exists gives its item (MVXCellDragData).
// GUI thread only.
class MVXCellDragMimeData : public QMimeData
{
    Q_OBJECT

public:
    explicit MVXCellDragMimeData(const QList<MVXCellViewController *> &cells);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    // How often the payload was made (readers may ask again).
    int timesProvided() const { return _timesProvided; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QList<QPointer<MVXCellViewController>> _cells;
    mutable int _timesProvided = 0;
};
