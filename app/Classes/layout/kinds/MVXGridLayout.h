#pragma once

#include "MOGenerated/MVXGridLayout.h"

#include <QRectF>
#include <QSizeF>

// A computed grid: the cell size, the corner of the first cell (in the
// coordinates of the area it was computed for), the gaps between cells and
// the counts. `rows` is the largest qint64 on roll paper. All zero: the
// empty grid, where no cell fits.
struct GridDimensions
{
    double width = 0.0;
    double height = 0.0;
    double x = 0.0;
    double y = 0.0;
    double horizontalSpacing = 0.0;
    double verticalSpacing = 0.0;
    qint64 columns = 0;
    qint64 rows = 0;

    friend bool operator==(const GridDimensions &, const GridDimensions &) = default;
};

// The layout kind "grid": the printable area of each page split into equal
// cells, filled row by row, one cell per image, page after page. With
// `columns` and `rows` both at least 1 the area is split into exactly that
// many cells; otherwise every cell is `cellWidth` × `cellHeight` points and as
// many as fit are spread evenly. Nothing is cached: every call computes the
// grid anew from the attributes. GUI thread only, like every model object.
class MVXGridLayout : public gen::MVXGridLayout
{
public:
    using gen::MVXGridLayout::MVXGridLayout;

    // Counts that template data may ask for are capped here, so that a grid
    // never hands out more placeholder rectangles than anyone could look at.
    static constexpr qint64 maximumCount = 1000;
    // Cells of a roll-paper page, per column.
    static constexpr qint64 rollRowsPerPage = 500;

    // The grid of an area `size` points large (height +infinity: roll paper).
    // Cell sizes that are not positive, or that a (negative) padding cancels,
    // give the empty grid, as does an area without room.
    GridDimensions gridForPageSize(const QSizeF &size) const;
    // The number of cells on one page of that area (columns × 500 on roll
    // paper); the grid is written to `dimensions` when given.
    qint64 cellsPerPageDimensions(const QSizeF &size, GridDimensions *dimensions) const;
    // The rectangle of cell `index`, counted row by row. `grid` must have a column.
    static QRectF rectForIndexInGrid(quint64 index, const GridDimensions &grid);

    // (cellWidth, cellHeight).
    QSizeF cellSize() const;
    // Undoable ("Change Cell Size"); announced as a change of the section's
    // "layout", so the document lays the section out again. The same holds
    // for the row and column setters ("Change Grid Rows", "Change Grid Columns").
    void setCellSize(const QSizeF &size);
    void setRowsValue(qint32 rows);
    void setColumnsValue(qint32 columns);

    QString kind() const override;
    // A template made for one paper size fits exactly that size (to whole
    // points); any other grid fits when at least one cell does.
    bool isCompatibleWithPageSizeAndMargins(const QSizeF &pageSize, const MVXEdgeInsets &margins) const override;
    // The cells of page 0, in page coordinates; on roll paper those of a page
    // minPageHeight() high.
    void enumerateLayoutRectsForPageSizeMarginsUsingBlock(const QSizeF &pageSize, const MVXEdgeInsets &margins,
                                                          const LayoutRectBlock &block) const override;
    // One cell per image in index order; a new page when the next cell would
    // reach below the page's constraining rectangle. The first image content
    // of an image keeps (and moves) its cell, further contents lose theirs.
    void updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock) override;
    // 100 points in rows × columns mode, one cell height otherwise.
    double minPageHeight() const override;

private:
    bool isRowsByColumns() const { return columnsValue() >= 1 && rowsValue() >= 1; }
    // Registers `undo` as the step's inverse under `actionName`, then stores
    // through `store` with one announcement of the section's "layout".
    void changeUndoably(const char *actionName, std::function<void()> undo, const std::function<void()> &store);
};
