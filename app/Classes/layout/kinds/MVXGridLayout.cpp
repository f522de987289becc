#include "MVXGridLayout.h"

#include "layout/kinds/MVXCellReconciler.h"

#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"

#include "platform/Assert.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far a row may reach past the page's printable bottom and still stay on
// the page, points: the cell height comes from single-precision paddings, so
// the last row of a rows × columns grid lands a rounding error past the edge.
// Far below a device pixel (1/2880 inch is 0.025 points).
constexpr double pageBreakTolerance = 1e-4;

bool isRoll(double height)
{
    return std::isinf(std::abs(height));
}

// How many cells of `cell` points, each followed by `padding`, fit into
// `length` (the last gap may hang over the edge), capped. `cell + padding`
// must be positive.
qint64 fittingCount(double length, double cell, double padding)
{
    const double count = std::trunc((length + padding) / (cell + padding));
    if (!(count >= 1.0))
        return 0;
    return qint64(std::min(count, double(MVXGridLayout::maximumCount)));
}

// One cell per image in index order, row by row; a new page when the next
// cell would reach below the page's constraining rectangle.
QList<MVXCellPlacement> placementsOfImages(const QList<MVXImage *> &images, const GridDimensions &grid,
                                           const MVXEdgeInsets &margins,
                                           const MVXLayout::GetPageBlock &getPageBlock)
{
    // Borderless (negative) margins do not move the cells: they start at the page corner.
    const QPointF offset(std::max(margins.left, 0.0), std::max(margins.top, 0.0));
    QList<MVXCellPlacement> placements;
    quint64 pageIndex = 0;
    quint64 position = 0;
    MVXPage *page = getPageBlock(pageIndex, true);
    FOLVIO_ASSERT(page, return placements);
    QRectF constraint = page->getConstrainingRect();
    for (MVXImage *image : images) {
        QRectF rect = MVXGridLayout::rectForIndexInGrid(position, grid).translated(offset);
        // A cell that fits on no page still goes onto an empty one.
        if (rect.bottom() > constraint.bottom() + pageBreakTolerance && position > 0) {
            position = 0;
            page = getPageBlock(++pageIndex, true);
            FOLVIO_ASSERT(page, return placements);
            constraint = page->getConstrainingRect();
            rect = MVXGridLayout::rectForIndexInGrid(position, grid).translated(offset);
        }
        placements << MVXCellPlacement{.image = image, .page = page, .rect = rect};
        ++position;
    }
    return placements;
}

} // namespace

GridDimensions MVXGridLayout::gridForPageSize(const QSizeF &size) const
{
    const double areaHeight = size.height();
    const bool roll = isRoll(areaHeight);
    // Rows × columns needs a page length to divide.
    if (roll && rowsValue() >= 1)
        return {};
    const MVXEdgeInsets m = margins();
    const double aw = size.width() - (m.left + m.right);
    const double ah = areaHeight - (m.top + m.bottom);
    if (!(aw > 0.0) || !(ah > 0.0))
        return {};
    const float hp = horizontalPaddingValue();
    const float vp = verticalPaddingValue();

    GridDimensions grid;
    if (isRowsByColumns()) {
        const qint64 c = std::min<qint64>(columnsValue(), maximumCount);
        const qint64 r = std::min<qint64>(rowsValue(), maximumCount);
        // The paddings between cells are summed in single precision, as the
        // stored values are.
        grid.width = (aw - double(hp * float(c - 1))) / double(c);
        grid.height = (ah - double(vp * float(r - 1))) / double(r);
        if (!(grid.width > 0.0) || !(grid.height > 0.0))
            return {};
        grid.x = m.left;
        grid.y = m.top;
        grid.horizontalSpacing = hp;
        grid.verticalSpacing = vp;
        grid.columns = c;
        grid.rows = r;
        return grid;
    }

    const double cw = cellWidthValue();
    const double ch = cellHeightValue();
    // A cell without size, or one that a negative padding cancels, would
    // divide by zero or hand out cells without end.
    if (!(cw > 0.0) || !(ch > 0.0) || !(cw + hp > 0.0) || (!roll && !(ch + vp > 0.0)))
        return {};
    const qint64 c = fittingCount(aw, cw, hp);
    if (c == 0)
        return {};
    grid.width = cw;
    grid.height = ch;
    grid.columns = c;
    // The leftover is spread evenly before, between and after the columns;
    // margins larger than that gap put the first column at the left margin.
    const double leftover = size.width() - cw * double(c);
    const double gap = leftover / double(c + 1);
    if (m.left > gap || m.right > gap) {
        grid.x = m.left;
        grid.horizontalSpacing = (leftover - m.right - m.left) / double(c + 1);
    } else {
        grid.x = gap;
        grid.horizontalSpacing = gap;
    }
    if (roll) {
        grid.rows = std::numeric_limits<qint64>::max();
        grid.y = m.top;
        grid.verticalSpacing = grid.horizontalSpacing;
        return grid;
    }
    const qint64 r = fittingCount(ah, ch, vp);
    if (r == 0)
        return {};
    grid.rows = r;
    const double verticalLeftover = areaHeight - ch * double(r);
    const double verticalGap = verticalLeftover / double(r + 1);
    if (m.top > verticalGap || m.bottom > verticalGap) {
        grid.y = m.top;
        grid.verticalSpacing = (verticalLeftover - m.top - m.bottom) / double(r + 1);
    } else {
        grid.y = verticalGap;
        grid.verticalSpacing = verticalGap;
    }
    return grid;
}

qint64 MVXGridLayout::cellsPerPageDimensions(const QSizeF &size, GridDimensions *dimensions) const
{
    const GridDimensions grid = gridForPageSize(size);
    if (dimensions)
        *dimensions = grid;
    if (isRoll(size.height()))
        return grid.columns * rollRowsPerPage;
    return grid.columns * grid.rows;
}

QRectF MVXGridLayout::rectForIndexInGrid(quint64 index, const GridDimensions &grid)
{
    FOLVIO_ASSERT(grid.columns >= 1, return {});
    const quint64 column = index % quint64(grid.columns);
    const quint64 row = index / quint64(grid.columns);
    return QRectF(grid.x + double(column) * (grid.width + grid.horizontalSpacing),
                  grid.y + double(row) * (grid.height + grid.verticalSpacing), grid.width, grid.height);
}

QSizeF MVXGridLayout::cellSize() const
{
    return QSizeF(double(cellWidthValue()), double(cellHeightValue()));
}

void MVXGridLayout::changeUndoably(const char *actionName, std::function<void()> undo,
                                   const std::function<void()> &store)
{
    MVXModelUndo::registerUndo(this, std::move(undo));
    changeAnnouncingSectionLayout([&] {
        // The step registered above is the inverse of the whole change.
        const store::UndoRegistrationBlocker blocker(managedObjectContext());
        store();
    });
    // Named last: the rebuild that the announcement started names its own changes.
    MVXModelUndo::setActionName(this, actionName);
}

void MVXGridLayout::setCellSize(const QSizeF &size)
{
    const float width = float(size.width());
    const float height = float(size.height());
    if (width == cellWidthValue() && height == cellHeightValue())
        return;
    const QSizeF old = cellSize();
    changeUndoably(
        "Change Cell Size", [this, old] { setCellSize(old); },
        [&] {
            setCellWidthValue(width);
            setCellHeightValue(height);
        });
}

void MVXGridLayout::setRowsValue(qint32 rows)
{
    const qint32 old = rowsValue();
    if (rows == old)
        return;
    changeUndoably(
        "Change Grid Rows", [this, old] { setRowsValue(old); }, [&] { gen::MVXGridLayout::setRowsValue(rows); });
}

void MVXGridLayout::setColumnsValue(qint32 columns)
{
    const qint32 old = columnsValue();
    if (columns == old)
        return;
    changeUndoably(
        "Change Grid Columns", [this, old] { setColumnsValue(old); },
        [&] { gen::MVXGridLayout::setColumnsValue(columns); });
}

QString MVXGridLayout::kind() const
{
    return QStringLiteral("grid");
}

bool MVXGridLayout::isCompatibleWithPageSizeAndMargins(const QSizeF &pageSize, const MVXEdgeInsets &margins) const
{
    const double usedWidth = usedForPageWidthValue();
    const double usedHeight = usedForPageHeightValue();
    if (usedWidth > 0.0 && usedHeight > 0.0)
        return std::round(pageSize.width()) == std::round(usedWidth)
            && std::round(pageSize.height()) == std::round(usedHeight);
    const QSizeF area(pageSize.width() - (margins.left + margins.right),
                      pageSize.height() - (margins.top + margins.bottom));
    return cellsPerPageDimensions(area, nullptr) != 0;
}

void MVXGridLayout::enumerateLayoutRectsForPageSizeMarginsUsingBlock(const QSizeF &pageSize,
                                                                     const MVXEdgeInsets &margins,
                                                                     const LayoutRectBlock &block) const
{
    double height = pageSize.height();
    if (std::isinf(height) && height > 0.0)
        height = minPageHeight() + margins.top + margins.bottom;
    GridDimensions grid;
    const qint64 count = cellsPerPageDimensions(
        QSizeF(pageSize.width() - (margins.left + margins.right), height - (margins.top + margins.bottom)), &grid);
    bool stop = false;
    for (qint64 index = 0; index < count && !stop; ++index)
        block(0, rectForIndexInGrid(quint64(index), grid).translated(margins.left, margins.top), 0.0, 0, 0, stop);
}

void MVXGridLayout::
    updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock)
{
    if (images.isEmpty())
        return;
    GridDimensions grid;
    const qint64 count = cellsPerPageDimensions(QSizeF(pageSize.width() - (margins.left + margins.right),
                                                       pageSize.height() - (margins.top + margins.bottom)),
                                                &grid);
    // No cell fits: no placements, so every cell of the section goes; the
    // pages stay for the document to trim.
    const QList<MVXCellPlacement> placements =
        count == 0 ? QList<MVXCellPlacement>() : placementsOfImages(images, grid, margins, getPageBlock);
    MVXCellReconciler(MVXCellReconciler::CellOrder::Stored, createCellBlock, updateCellBlock, removeCellBlock)
        .reconcile(placements, images);
}

double MVXGridLayout::minPageHeight() const
{
    const MVXEdgeInsets m = margins();
    return m.top + m.bottom + (isRowsByColumns() ? 100.0 : double(cellHeightValue()));
}
