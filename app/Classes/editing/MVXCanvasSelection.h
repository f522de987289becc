#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include <list>
#include <vector>

class MVXCell;

// The cells selected on one document's canvas, as model cells, and the
// current cell: the one the user clicked last that is still selected. It is
// what palettes, menus and the window read of the canvas; the canvas reports
// to it as its cells are selected and deselected.
//
// changed() follows every change of the selected cells or of the current
// cell; changes made while a Batch lives are announced once, when the last
// batch ends, so that selecting every cell of a document is one change.
// Reporting, count() and contains() cost constant time, cells() time linear
// in the count. A cell leaves the selection before it goes. GUI thread only.
class MVXCanvasSelection final : public QObject
{
    Q_OBJECT

public:
    explicit MVXCanvasSelection(QObject *parent = nullptr);
    ~MVXCanvasSelection() override;

    // In the order they were selected.
    QList<MVXCell *> cells() const;
    qsizetype count() const { return _count; }
    bool isEmpty() const { return _count == 0; }
    bool contains(const MVXCell *cell) const { return _positions.contains(cell); }
    // nullptr: no selected cell was clicked.
    MVXCell *currentCell() const;
    // The selected cells the user clicked, the latest (the current cell) first.
    QList<MVXCell *> clickedCells() const;

    // --- Reports of the canvas
    // `cell` is selected; `clicked`: by the user's click, which makes it the
    // current cell, also when it was selected already.
    void select(MVXCell *cell, bool clicked);
    void deselect(MVXCell *cell);

    // Gathers the changes made while it lives into one changed().
    class Batch
    {
    public:
        explicit Batch(MVXCanvasSelection &selection);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        MVXCanvasSelection &_selection;
    };

signals:
    void changed();
    // The user clicked `cell`, which is selected and current now: the tools
    // that follow the clicked cell go to it, also when the selection stays
    // as it was.
    void cellClicked(MVXCell *cell);

private:
    void announce();
    void forgetClick(const MVXCell *cell);

    // Selected cells in selection order, with holes where cells left, which
    // are closed up once they outnumber the cells.
    std::vector<MVXCell *> _order;
    QHash<const MVXCell *, size_t> _positions;
    qsizetype _count = 0;
    // The selected cells clicked, the latest first, and where each is in it.
    std::list<MVXCell *> _clicked;
    QHash<const MVXCell *, std::list<MVXCell *>::iterator> _clickedAt;
    int _batches = 0;
    bool _changed = false;
};
