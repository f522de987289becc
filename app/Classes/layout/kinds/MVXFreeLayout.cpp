/*
 * Places the cells of newly added images and rearranges existing cells when the document rebuilds.
 * New images go through one measuring chain: the default borders shrink the printable rectangle,
 * each image gets a frame in what is left, and the summed heights decide whether the stack fits.
 * For dropped files, reading and the question about new pages come first; images, pages and cells
 * then follow in one undo step. A rebuild merges roll pages or spreads a lone sheet page, then
 * checks cells against their pages. It reports cell moves through the caller's blocks, whose stop
 * flag ends the run.
 */
#include "MVXFreeLayout.h"

#include "layout/geometry/MVXRectTools.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXNotificationDelay.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"

#include "platform/AlertPresenter.h"
#include "platform/Assert.h"
#include "platform/UndoGroup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Degrees. Absorbs rounding, so a turn of 90.00005 still counts as a right angle.
constexpr double angleTolerance = 0.0001;
constexpr double sizeTolerance = 0.0001;
// Aspect ratio (width / height) taken for the printable rectangle of roll paper.
constexpr double rollAspect = 0.5;

// The angle in [0, 360).
double normalized(double degrees)
{
    // fmod keeps the sign of its argument: -90 stays -90 and only the added 360 makes it 270.
    const double remainder = std::fmod(degrees, 360.0);
    return remainder < 0.0 ? remainder + 360.0 : remainder;
}

bool isUprightOrHalfTurn(double degrees)
{
    const double a = normalized(degrees);
    return std::abs(a) <= angleTolerance || std::abs(a - 180.0) <= angleTolerance;
}

bool isQuarterTurn(double degrees)
{
    // Dropping the sign is enough here: -90 gives 90 and -270 gives 270, both quarter turns.
    const double a = std::abs(std::fmod(degrees, 360.0));
    return std::abs(a - 90.0) <= angleTolerance || std::abs(a - 270.0) <= angleTolerance;
}

QList<const MVXImage *> constImages(const QList<MVXImage *> &images)
{
    return QList<const MVXImage *>(images.cbegin(), images.cend());
}

// The bounding rectangle of a frame turned by the cell's rotation.
QRectF outline(const QRectF &frame, const MVXCell *cell)
{
    return MVXRectTools::boundingRectForRectRotatedByDegrees(frame, double(cell->rotationValue()));
}

} // namespace

double MVXFreeLayout::minPageHeight() const
{
    const MVXEdgeInsets m = margins();
    return m.top + m.bottom;
}

// False while the layout has no section, or its section no document.
bool MVXFreeLayout::rotatesToFit() const
{
    const MVXSection *owner = section();
    const MVXDocument *document = owner ? owner->document() : nullptr;
    return document && document->rotateToFitValue();
}

// --- Dropped images

bool MVXFreeLayout::handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
    const QList<MVXImportedImage> &images, MVXPage *page, quint64 imageIndex, const QPointF &mousePosition)
{
    placeNewImages(images, page, imageIndex, mousePosition, {});
    return true;
}

void MVXFreeLayout::placeNewImages(const QList<MVXImportedImage> &candidates, MVXPage *page, quint64 imageIndex,
                                   const QPointF &mousePosition, const std::function<void()> &afterArranging)
{
    if (candidates.isEmpty())
        return;
    MVXSection *owner = section();
    store::ManagedObjectContext *context = managedObjectContext();
    FOLVIO_ASSERT(owner && context && page, return);

    // The files are read and the question is asked while the model is still
    // whole: a presenter may run an event loop that draws it.
    std::vector<std::unique_ptr<MVXImage>> made;
    // Taken by value, since the call below gets a pointer to the candidate and not a const one.
    // One candidate can give several images.
    for (MVXImportedImage candidate : candidates) {
        for (std::unique_ptr<MVXImage> &image : MVXImage::imagesForCandidateInManagedObjectContext(&candidate, context))
            made.push_back(std::move(image));
    }
    // Borrowed pointers for measuring; `made` keeps ownership until insertObject() takes each
    // image over.
    QList<const MVXImage *> measured;
    for (const std::unique_ptr<MVXImage> &image : made)
        measured << image.get();
    const bool newPages = askForNewPages(measured, page);

    // The delay is declared after the undo group and so destroyed before it: whatever its end
    // releases still falls inside the step.
    const platform::UndoGroup step(MVXModelUndo::undoManager(this));
    const MVXNotificationDelay delay;

    QList<MVXImage *> images;
    for (std::unique_ptr<MVXImage> &image : made)
        images << context->insertObject(std::move(image));
    constexpr quint64 append = ~quint64(0);
    // An index past the end is cut to the count: 12 with 5 images gives 5. The append value is
    // tested first, or it would be cut like that instead of being passed on as -1.
    owner->addImagesAtIndex(images, imageIndex == append
                                        ? qsizetype(-1)
                                        : qsizetype(std::min<quint64>(imageIndex, quint64(owner->imagesSet().size()))));
    if (!images.isEmpty())
        arrangeImages(images, page, mousePosition, newPages);
    // Runs inside the undo step, even when the candidates gave no image.
    if (afterArranging)
        afterArranging();
    // Named last: moving the new cells names its own changes.
    if (!images.isEmpty())
        MVXModelUndo::setActionName(this, images.size() > 1 ? "adding images" : "adding image");

}

// Adds frame height and borders per image, with the gap only between two: heights of 100 and 200
// without borders give 100 + 10 + 200 = 310. The frames come from the same call that
// arrangeImages() uses, so the measured stack and the placed one agree.
double MVXFreeLayout::stackedHeight(const QList<const MVXImage *> &images, const QRectF &constrainingRect,
                                    bool roll) const
{
    const QRectF area = pictureArea(constrainingRect);
    const MVXEdgeInsets b = bordersOfNewCells();
    const double borders = b.top + b.bottom;
    double total = 0.0;
    for (const MVXImage *image : images) {
        if (total > 0.0)
            total += stackGap;
        total += frameForImageInRectIsRollRotated(image, area, roll, nullptr).height() + borders;
    }
    return total;
}

MVXEdgeInsets MVXFreeLayout::bordersOfNewCells() const
{
    return MVXCellBorderSettings::defaultsForLayout(isGalleryWrapLayout()).borders();
}

QRectF MVXFreeLayout::pictureArea(const QRectF &constrainingRect) const
{
    const MVXEdgeInsets b = bordersOfNewCells();
    // An infinite height stays infinite after the subtraction, so roll paper needs no case of its
    // own.
    return constrainingRect.adjusted(b.left, b.top, -b.right, -b.bottom);
}

bool MVXFreeLayout::askForNewPages(const QList<const MVXImage *> &images, MVXPage *page) const
{
    const QRectF constraint = page->getConstrainingRect();
    const bool roll = std::isinf(constraint.height());
    // Strictly greater: a stack exactly as high as the printable area counts as not fitting. Roll
    // paper is infinitely high, so a stack fits there and no question follows.
    const bool fit = constraint.height() > stackedHeight(images, constraint, roll);
    if (fit || !showPageCreationWarning() || images.size() < 2)
        return false;
    platform::Alert alert;
    alert.messageText = QCoreApplication::translate(
        "Localizable", "The images don't fit into the page. Create new pages as needed?");
    alert.buttons = {QCoreApplication::translate("Localizable", "Yes"),
                     QCoreApplication::translate("Localizable", "No")};
    // 0 is the index of the first button, Yes.
    return platform::AlertPresenter::runModal(alert) == 0;
}

// Asks and arranges only. It opens no undo group and does not add the images to the section;
// placeNewImages() does both for dropped files.
void MVXFreeLayout::arrangeImagesOnPageAtPosition(const QList<MVXImage *> &images, MVXPage *page,
                                                  const QPointF &position)
{
    FOLVIO_ASSERT(page, return);
    if (images.isEmpty())
        return;
    arrangeImages(images, page, position, askForNewPages(constImages(images), page));
}

// Makes one cell per image. `single`, `newPages` and `fit` choose how its top is found, while the
// horizontal place is worked out the same way for all. `fit` and `asked` repeat the test in
// askForNewPages(), so a change to one must be made in both.
void MVXFreeLayout::arrangeImages(const QList<MVXImage *> &images, MVXPage *page, const QPointF &position,
                                  bool newPages)
{
    store::ManagedObjectContext *context = managedObjectContext();
    MVXSection *owner = page->section();
    FOLVIO_ASSERT(context && owner, return);
    const QSizeF pageSize = page->pageSize();
    const QRectF constraint = page->getConstrainingRect();
    const bool roll = std::isinf(constraint.height());
    // The pictures fit inside the borders the new cells take, and the cells
    // are stacked by their outlines: the whole cell lands on the paper.
    const QRectF area = pictureArea(constraint);
    const MVXEdgeInsets borders = bordersOfNewCells();
    const double verticalBorders = borders.top + borders.bottom;
    const double total = stackedHeight(constImages(images), constraint, roll);
    const bool fit = constraint.height() > total;
    const bool asked = !fit && showPageCreationWarning() && images.size() >= 2;
    const bool single = images.size() == 1;

    // The top of the next cell's outline. A stack that fits starts at the
    // mouse, moved up as far as it must to end on the printable area.
    double y = page->cells().isEmpty() ? constraint.y() : position.y();
    // With a printable area from 20 to 820 and a stack of 310, a mouse at 700 gives 510.
    // std::clamp needs its low bound not above the high one, which `fit` ensures; on roll paper
    // the high bound is infinite and only the top limits.
    if (fit && !single)
        y = std::clamp(y, constraint.y(), constraint.bottom() - total);
    // After a No the stack starts at the printable top, wherever the mouse is.
    if (asked && !newPages)
        y = constraint.y();
    else if (!asked && total > constraint.height())
        y = constraint.height() - total;
    // A Yes counts only where the question applied, so a stack that fits adds no pages.
    newPages = asked && newPages;

    // Counts up with each added page, so the new pages follow `page` in the order of the images.
    qsizetype insertionIndex = owner->pages().indexOf(page) + 1;
    MVXPage *current = page;
    for (MVXImage *image : images) {
        double rotation = 0.0;
        QRectF frame = frameForImageInRectIsRollRotated(image, area, roll, &rotation);
        // Centred across the whole page.
        frame.moveTo(std::round((pageSize.width() - frame.width()) / 2.0), 0.0);
        // Turned cells keep the image's own orientation: turned by 90 degrees
        // about its origin, the cell covers `frame`.
        QRectF cellFrame = frame;
        // A frame 100 wide and 200 high at x 50 gives a cell of 200 by 100 with its origin at x
        // 150; turned about that corner it covers 50 to 150 across and 200 down. From here on only
        // the top is moved, which keeps this offset.
        if (rotation == 90.0)
            cellFrame = QRectF(frame.x() + frame.width(), frame.y(), frame.height(), frame.width());

        if (single) {
            // On roll paper the picture is centred on the mouse but does not rise above the
            // picture area. On sheets the mouse plays no part.
            cellFrame.moveTop(roll ? std::round(std::max(area.y(), position.y() - frame.height() / 2.0))
                                   : std::round((pageSize.height() - frame.height()) / 2.0));
            // Uneven margins can push a picture centred on the page past the picture area's
            // bottom; it is then centred in that area instead. The bottom of roll paper is
            // infinite, so this does not apply there.
            if (cellFrame.bottom() > area.bottom())
                cellFrame.moveTop(std::round(area.y() + (area.height() - frame.height()) / 2.0));
        } else if (newPages) {
            // The whole outline is tested, borders included: with the printable bottom at 820, y
            // at 700 and an outline of 200, the end at 900 is too low and a page is added. This
            // can happen to the first image too, when the mouse is low on a page that already has
            // cells. Added pages are taken to have the printable rectangle of `page`.
            if (y + frame.height() + verticalBorders > constraint.bottom()) {
                MVXPage *added = MVXPage::insertInManagedObjectContext(context);
                owner->addPageAtIndex(added, insertionIndex++);
                current = added;
                y = constraint.y();
            }
            // `y` marks the outline, so the frame starts one top border lower.
            cellFrame.moveTop(y + borders.top);
        } else if (!fit) {
            // Cells overlap in this branch. When one would pass the bottom, `y` itself is pulled
            // up, and the following cells go on from there.
            if (y + cellFrame.height() + verticalBorders > constraint.bottom())
                y = std::round(constraint.bottom() - cellFrame.height() - verticalBorders);
            cellFrame.moveTop(y + borders.top);
        } else {
            cellFrame.moveTop(y + borders.top);
        }

        // On top of the page's cells, the image at its own print size.
        MVXCell *cell = MVXCell::insertInManagedObjectContext(context);
        // The count is read before addCell(): on a page with three cells the new one gets z 3.
        cell->setFrameAndRotationAndZ(cellFrame, rotation, qint32(current->cellsSet().size()));
        MVXImageContent *content = MVXImageContent::insertInManagedObjectContext(context);
        content->setImage(image);
        content->fitInRectForceScale(cellFrame, 1.0);
        content->setSizeChangedByUserValue(false);
        cell->setImageContent(content);
        current->addCell(cell);

        // Full steps where cells must stay apart, otherwise just the gap: three borderless images
        // 300 high, on 800 points of height from 0 and with new pages refused, start at 0, 10 and
        // 20.
        y += (fit || newPages) ? frame.height() + verticalBorders + stackGap : stackGap;
    }
}

QRectF MVXFreeLayout::frameForImageInRectIsRollRotated(const MVXImage *image, const QRectF &rect, bool roll,
                                                       double *rotation) const
{
    // Set ahead of the early returns, so each of them leaves a defined turn.
    if (rotation)
        *rotation = 0.0;
    FOLVIO_ASSERT(image, return {});
    const QSizeF size = image->originalSizeWithDefaultDPI(defaultDPI);
    const double w = size.width();
    const double h = size.height();
    QRectF frame(0.0, 0.0, w, h);
    // An image that fits is not enlarged to fill the rectangle.
    if (w <= rect.width() && h <= rect.height())
        return frame;
    const bool rotateToFit = rotatesToFit();
    // Turning without cutting is tried first: in a rectangle of 500 by 700 an image of 600 by 400
    // becomes 400 by 600. On roll paper only too great a width calls for it, as the height has no
    // end.
    if (rotateToFit && h < rect.width() && (w > rect.width() || (!roll && h > rect.height()))
        && (!roll || w < rect.height())) {
        if (rotation)
            *rotation = 90.0;
        return QRectF(0.0, 0.0, h, w);
    }
    // The height of roll paper is infinite and gives no usable ratio, so an upright one stands in.
    const double rectAspect = roll ? rollAspect : rect.width() / rect.height();
    // The image is brought to the rectangle's orientation before the cut. In 500 by 700, an image
    // of 900 by 600 is turned to 600 by 900 and cut to 500 by 700; unturned it would end as 500 by
    // 600.
    if (rotateToFit && ((w / h > 1.0) != (rectAspect > 1.0))) {
        frame.setSize(QSizeF(h, w));
        if (rotation)
            *rotation = 90.0;
    }
    // Each side on its own: the proportions are not kept.
    frame.setWidth(std::min(frame.width(), rect.width()));
    frame.setHeight(std::min(frame.height(), rect.height()));
    return frame;
}

// --- Rebuild

bool MVXFreeLayout::checkSizeOfCellInConstrainingRectNewRectIncludingBorders(MVXCell *cell,
                                                                             const QRectF &constrainingRect,
                                                                             QRectF &rect,
                                                                             const MVXEdgeInsets &borders) const
{
    FOLVIO_ASSERT(cell, return false);
    bool changed = false;
    const double cellRotation = double(cell->rotationValue());
    // Moves the origin along the cell's own turned axes. An inset by dx goes with taking 2 * dx
    // off the width, which together keep the centre in place; one without the other would make a
    // turned cell wander.
    const auto inset = [&](double dx, double dy) {
        rect.moveTo(MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(rect, cellRotation, dx, dy));
    };
    const double horizontalBorders = borders.left + borders.right;
    const double verticalBorders = borders.top + borders.bottom;

    // Empty space between the picture and the cell's edges goes; the cell
    // shrinks about its centre.
    if (const MVXImageContent *content = cell->imageContent()) {
        const QRectF picture = content->contentRect();
        // The turn of the picture inside the cell, apart from the cell's own. At angles other than
        // right ones the size is left alone.
        const double contentRotation = double(content->rotationValue());
        if (isUprightOrHalfTurn(contentRotation)) {
            // The strip before the picture is taken off both sides: with the picture at 20, a cell
            // 200 wide becomes 160 wide.
            if (picture.x() > 0.0) {
                inset(picture.x(), 0.0);
                rect.setWidth(rect.width() - 2.0 * picture.x());
                changed = true;
            }
            if (picture.y() > 0.0) {
                inset(0.0, picture.y());
                rect.setHeight(rect.height() - 2.0 * picture.y());
                changed = true;
            }
            // Works on the width the step above left. With borders of 10 on each side, a cell of
            // 200 has 180 inside; a picture of 150 moves the origin by 15 and leaves a width of
            // 170. A picture wider than the room changes nothing. The tolerance keeps rounding
            // differences from being reported as a change.
            const double spareWidth = rect.width() - horizontalBorders;
            if (spareWidth > picture.width() && std::abs(spareWidth - picture.width()) > sizeTolerance) {
                inset((spareWidth - picture.width()) / 2.0, 0.0);
                rect.setWidth(picture.width() + horizontalBorders);
                changed = true;
            }
            const double spareHeight = rect.height() - verticalBorders;
            if (spareHeight > picture.height() && std::abs(spareHeight - picture.height()) > sizeTolerance) {
                inset(0.0, (spareHeight - picture.height()) / 2.0);
                rect.setHeight(picture.height() + verticalBorders);
                changed = true;
            }
        } else if (isQuarterTurn(contentRotation)) {
            // The picture lies across the cell.
            const double spareWidth = rect.width() - horizontalBorders;
            if (spareWidth > picture.height()) {
                inset((spareWidth - picture.height()) / 2.0, 0.0);
                rect.setWidth(picture.height() + horizontalBorders);
                changed = true;
            }
            const double spareHeight = rect.height() - verticalBorders;
            if (spareHeight > picture.width()) {
                inset(0.0, (spareHeight - picture.width()) / 2.0);
                rect.setHeight(picture.width() + verticalBorders);
                changed = true;
            }
        }
    }

    // Only unturned cells are moved inside; a rectangle larger than the
    // constraining one ends flush with its right or bottom edge.
    if (cell->rotationValue() == 0.0f) {
        // In a printable span from 20 to 420, a cell 500 wide at 0 ends at 420 with its left at
        // -80. The else matters: testing the left edge as well would undo that move.
        if (rect.right() > constrainingRect.right()) {
            rect.moveLeft(constrainingRect.right() - rect.width());
            changed = true;
        } else if (rect.x() < constrainingRect.x()) {
            rect.moveLeft(constrainingRect.x());
            changed = true;
        }
        if (rect.bottom() > constrainingRect.bottom()) {
            rect.moveTop(constrainingRect.bottom() - rect.height());
            changed = true;
        } else if (rect.y() < constrainingRect.y()) {
            rect.moveTop(constrainingRect.y());
            changed = true;
        }
    }
    return changed;
}

void MVXFreeLayout::
    updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &, const MVXEdgeInsets &, const QList<MVXImage *> &, const GetPageBlock &getPageBlock,
        const CreateCellBlock &, const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &)
{
    MVXSection *owner = section();
    const MVXDocument *document = owner ? owner->document() : nullptr;
    FOLVIO_ASSERT(document, return);
    bool stop = false;
    // Only a lone sheet page is spread. A section that already has several sheets keeps each cell
    // on its page.
    const qsizetype pageCount = owner->pagesSet().size();
    if (document->isRollPaper() && pageCount > 1)
        mergeRollPages(updateCellBlock, stop);
    else if (!document->isRollPaper() && pageCount == 1)
        spreadOverSheets(getPageBlock, updateCellBlock, stop);
    // Comes last, so that cells moved above are checked on the page they ended on.
    if (!stop)
        keepCellsInsidePages(getPageBlock, updateCellBlock, stop);
}

// Needs at least one page, which the caller's count ensures. If the lowest frame on the first page
// ends at 300, the second page's cells move down by 310: one at 50 and 100 high lands at 360 and
// ends at 460, so a third page is offset by 470.
void MVXFreeLayout::mergeRollPages(const UpdateCellBlock &updateCellBlock, bool &stop)
{
    MVXSection *owner = section();
    const QList<MVXPage *> pages = owner->pages();
    MVXPage *first = pages.first();
    double bottom = 0.0;
    for (const MVXCell *cell : first->cells())
        bottom = std::max(bottom, cell->frame().bottom());
    bottom += stackGap;

    QList<MVXPage *> merged;
    for (qsizetype i = 1; i < pages.size() && !stop; ++i) {
        // Fixed for the whole page while `bottom` grows with its cells; a moving offset would pull
        // the cells of one page apart.
        const double offset = bottom;
        for (MVXCell *cell : pages.at(i)->cells()) {
            // Read before updateCellBlock(), which may change the frame; afterwards the offset
            // could be counted twice.
            bottom = std::max(bottom, cell->frame().bottom() + offset);
            updateCellBlock(cell, first, cell->frameIncludingBorders().translated(0.0, offset),
                            double(cell->rotationValue()), stop);
            if (stop)
                break;
        }
        bottom += stackGap;
        merged << pages.at(i);
    }
    // A page whose cells did not all move (the run was stopped) stays.
    store::ManagedObjectContext *context = managedObjectContext();
    for (MVXPage *page : merged) {
        if (!page->cellsSet().isEmpty())
            continue;
        owner->removePage(page);
        context->deleteObject(page);
    }
}

void MVXFreeLayout::spreadOverSheets(const GetPageBlock &getPageBlock, const UpdateCellBlock &updateCellBlock,
                                     bool &stop)
{
    // The printable rectangle of this page is used for all the sheets that follow.
    MVXPage *first = section()->pages().first();
    const QRectF constraint = first->getConstrainingRect();
    QList<MVXCell *> cells = first->cells();
    const bool overhangs = std::any_of(cells.cbegin(), cells.cend(), [&](MVXCell *cell) {
        return outline(cell->frameIncludingBorders(), cell).bottom() > constraint.bottom();
    });
    // With nothing below the edge, no cell is moved here and the user's arrangement stays.
    if (!overhangs)
        return;
    // Top to bottom, then left to right; of two at the same corner the shorter first.
    std::stable_sort(cells.begin(), cells.end(), [](const MVXCell *a, const MVXCell *b) {
        const QRectF ra = outline(a->frame(), a);
        const QRectF rb = outline(b->frame(), b);
        if (ra.top() != rb.top())
            return ra.top() < rb.top();
        if (ra.left() != rb.left())
            return ra.left() < rb.left();
        return ra.height() < rb.height();
    });

    // How far the cells of the current sheet are raised from their places on the first page. Take
    // borderless cells 300 high at 100, 700 and 1200, printable from 20 to 820. The first stays;
    // the second would end at 1000, so shift becomes 680 and it goes to 20 on a new sheet; the
    // third comes to 520 there, ends at 820 and stays on it. Distances within a sheet are thus
    // kept.
    double shift = 0.0;
    quint64 pageIndex = 0;
    MVXPage *current = first;
    bool currentHoldsCells = false;
    for (MVXCell *cell : cells) {
        QRectF rect = cell->frameIncludingBorders().translated(0.0, -shift);
        // The first cell of a sheet has no better place on the next one: it
        // stays, and keepCellsInsidePages() moves it inside this one.
        if (currentHoldsCells && outline(rect, cell).bottom() > constraint.bottom()) {
            // Replaces the old shift instead of adding to it, because each cell is still at its
            // first-page position when its turn comes.
            shift = cell->frame().y() - constraint.y();
            // A page is required here, hence true; keepCellsInsidePages() passes false and takes
            // null as the end.
            current = getPageBlock(++pageIndex, true);
            FOLVIO_ASSERT(current, return);
            rect.moveTop(constraint.y());
        }
        updateCellBlock(cell, current, rect, double(cell->rotationValue()), stop);
        if (stop)
            return;
        // Not cleared for a new sheet, since the cell that opened it is placed in the same pass.
        currentHoldsCells = true;
    }
}

void MVXFreeLayout::keepCellsInsidePages(const GetPageBlock &getPageBlock, const UpdateCellBlock &updateCellBlock,
                                         bool &stop)
{
    // Asks for pages by index until none comes back, so sheets added by spreadOverSheets() are
    // covered too.
    for (quint64 pageIndex = 0; !stop; ++pageIndex) {
        MVXPage *page = getPageBlock(pageIndex, false);
        if (!page)
            return;
        const QRectF constraint = page->getConstrainingRect();
        for (MVXCell *cell : page->cells()) {
            QRectF rect = cell->frameIncludingBorders();
            // `rect` goes in as the present outline and comes back corrected; a cell that needs no
            // correction is not reported.
            if (checkSizeOfCellInConstrainingRectNewRectIncludingBorders(cell, constraint, rect, cell->neededBorders()))
                updateCellBlock(cell, page, rect, double(cell->rotationValue()), stop);
            if (stop)
                return;
        }
    }
}
