/*
 * Keeps the guides of one page in step with its cut marks and its cells, and hands the print run
 * the extents and cut positions that follow from them. A guide with a cut mark stands for a cut
 * stored in the page; a guide without one is automatic and is thrown away and made anew by
 * update(). The owner sets the page view and the page, then calls makeGuides() and
 * followCutmarks(); setPage() ends the observation, so following has to be started again after it.
 * Most methods do nothing while there is no guide controller. The arithmetic on spans, extents and
 * positions is left to MVXCutGuides.
 */
#include "canvas/MVXPageCutGuides.h"

#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/geometry/MVXRectTools.h"
#include "layout/kinds/MVXLayout.h"
#include "views/MVXCropMarksView.h"
#include "views/MVXGuide.h"
#include "views/MVXGuideView.h"
#include "views/MVXGuideViewController.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/UndoGroup.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <cmath>
#include <optional>

MVXPageCutGuides::MVXPageCutGuides(MVXDocument *document, Inputs inputs)
    : _document(document), _inputs(std::move(inputs))
{
}

MVXPageCutGuides::~MVXPageCutGuides()
{
    // The observation reaches into the guides: it ends first.
    _cutmarksObservation.reset();
    _guideViewController.reset();
}

void MVXPageCutGuides::setPageView(MVXCanvasNode *pageView)
{
    _pageView = pageView;
}

void MVXPageCutGuides::setPage(MVXPage *page)
{
    // Ended before the page is replaced, so that changes of the old page's cut marks no longer
    // reach the guides.
    _cutmarksObservation.reset();
    _page = page;
    // Without a page (a closing document) there are no guides to show.
    if (!page)
        _guideViewController.reset();
}

void MVXPageCutGuides::makeGuides()
{
    if (!_page || !_pageView)
        return;
    // Starts from the cut marks the page has now; later ones arrive through the observation.
    // Automatic guides are not made here but in update().
    _guideViewController = std::make_unique<MVXGuideViewController>(_page->cutmarks());
    MVXGuideView *view = _guideViewController->guideView();
    _pageView->addChildNode(view);
    view->setFrame(_pageView->bounds());
    _guideViewController->setEdgeInsets(_inputs.edgeInsets());
    _guideViewController->setGuidesHidden(!isRollPaper());
}

void MVXPageCutGuides::followCutmarks()
{
    if (!_page)
        return;
    // Both options are needed: cutmarksChanged() takes added marks from the new objects and
    // removed ones from the old objects.
    _cutmarksObservation = store::observe(_page, gen::MVXPageRelationships::cutmarks,
                                          store::ObserveOption::New | store::ObserveOption::Old,
                                          [this](const store::Change &change) { cutmarksChanged(change); });
}

void MVXPageCutGuides::cutmarksChanged(const store::Change &change)
{
    // A change that comes while there are no guides can be skipped, because makeGuides() reads the
    // page's full set of cut marks.
    if (!_guideViewController)
        return;
    if (change.kind == store::ChangeKind::Insertion) {
        for (MVXCutMark *cutmark : change.newObjects<MVXCutMark>())
            _guideViewController->addGuide(std::make_unique<MVXGuide>(cutmark));
    } else if (change.kind == store::ChangeKind::Removal) {
        // A cut mark that left the page (an undone addition) takes its guide along.
        _guideViewController->forgetGuidesOfCutmarks(change.oldObjects<MVXCutMark>());
    }
}

void MVXPageCutGuides::layOut()
{
    if (!_guideViewController || !_pageView)
        return;
    _guideViewController->guideView()->setFrame(_pageView->bounds());
    _guideViewController->setEdgeInsets(_inputs.edgeInsets());
}

bool MVXPageCutGuides::isRollPaper() const
{
    return _document && _document->isRollPaper();
}

bool MVXPageCutGuides::isGridLayout() const
{
    const MVXSection *section = _page ? _page->section() : nullptr;
    const MVXLayout *layout = section ? section->layout() : nullptr;
    return layout && layout->isGridLayout();
}

bool MVXPageCutGuides::guidesHidden() const
{
    // No controller counts as hidden, so the print-run methods below pass on an empty list
    // together with a true hidden flag.
    return !_guideViewController || _guideViewController->guidesHidden();
}

void MVXPageCutGuides::setGuidesHidden(bool hidden)
{
    if (_guideViewController)
        _guideViewController->setGuidesHidden(hidden);
}

QList<const MVXGuide *> MVXPageCutGuides::guideList() const
{
    QList<const MVXGuide *> list;
    if (_guideViewController) {
        for (const MVXGuide *guide : _guideViewController->guides())
            list << guide;
    }
    return list;
}

void MVXPageCutGuides::setAutocutMode(int mode)
{
    // Setting the same mode again rebuilds nothing; when the cells have changed, update() has to
    // be called directly.
    if (mode == _autocutMode)
        return;
    _autocutMode = mode;
    update();
}

void MVXPageCutGuides::update()
{
    // Works in a fixed order: sort out the existing guides, drop the automatic ones, measure the
    // cells, then either tend the user's cuts (mode 3) or add new automatic guides.
    if (!_guideViewController || !_page)
        return;
    MVXGuideViewController &guides = *_guideViewController;
    MVXGuideView *view = guides.guideView();
    // The height the cells need is measured only for a cut the user placed,
    // which hides below it: reading every cell's frame and border at every
    // event of a drag is most of an update otherwise.
    std::optional<double> limit;
    // The value is kept for the rest of this update. With a needed height of 500, a minimum of 300
    // and a bottom inset of 20 the limit is 520: a cut at 520 stays visible, one at 521 is hidden.
    const auto cutLimit = [&] {
        if (!limit) {
            const double minimumHeight = _document ? _document->minimumPageSize().height() : 0.0;
            limit = std::max(_page->neededHeight(), minimumHeight) + _inputs.edgeInsets().bottom;
        }
        return *limit;
    };
    // Collected first and removed after the loop, so that the list of guides does not change while
    // it is walked.
    QList<MVXGuide *> automatic;
    for (MVXGuide *guide : guides.guides()) {
        if (!guide->cutmark()) {
            automatic << guide;
            continue;
        }
        // Outside mode 3 the first condition already decides, and cutLimit() is not called.
        guide->hidden = _autocutMode != 3 || double(guide->position) > cutLimit();
        view->refreshGuide(guide);
    }
    for (MVXGuide *guide : std::as_const(automatic))
        guides.removeGuide(guide);

    const QList<MVXCellOutline> cells = _inputs.cellOutlines();
    const MVXCropMarksView *cropMarksView = _inputs.cropMarks();
    const int cropMarkMode = cropMarksView ? cropMarksView->cropMarkMode() : 0;
    // Without crop marks every cell's marks are empty, as a missing entry is.
    QList<QRectF> cropMarks;
    if (cropMarkMode != 0) {
        const bool grid = isGridLayout();
        cropMarks.reserve(cells.size());
        for (const MVXCellOutline &cell : cells)
            cropMarks << MVXCropMarksView::cellMarksBounds(cell, cropMarkMode, grid);
    }
    const MVXSpanSet spans = MVXCutGuides::spansForCells(cells, cropMarks);
    // Without a document the cuts count as manual too.
    const bool manual = !(_document && _document->canAutoCut());
    if (_autocutMode == 3) {
        // The automatic guides are gone by now, so any guide still counted belongs to a cut mark,
        // hidden or not. The test would fail to see an empty page if they were removed later.
        if (!hasCutmarks()) {
            // A first cut below the first group of cells, so that the user has
            // one to copy. Only a roll is cut, and merely showing a page must
            // leave nothing to undo.
            if (!isRollPaper() || spans.length() == 0)
                return;
            spans.enumerateSpansUsingBlock([&](double, double end, bool &stop) {
                // Blocks undo registration just for this addition; it ends with the block's scope.
                // The new cut mark gets its guide through cutmarksChanged(), if the page is being
                // followed.
                const store::UndoRegistrationBlocker blocker(_page->managedObjectContext());
                addCut(end, manual);
                // Ends the enumeration after the first span, so a single cut is placed.
                stop = true;
            });
        } else if (manual) {
            // Without a cutter every cut is made by hand.
            for (MVXGuide *guide : guides.guides()) {
                // Guides that are manual already are passed over, which spares them a refresh.
                if (guide->cutmark() && !guide->manualCutline) {
                    guide->manualCutline = true;
                    view->refreshGuide(guide);
                }
            }
        }
        // Mode 3 ends here, so the user's cuts are never mixed with automatic guides.
        return;
    }
    // A document with no borderless setting is treated as printing with borders.
    const bool borderless = _document && _document->printBorderless().value_or(false);
    const MVXEdgeInsets margins = _document ? _document->printingMargins() : MVXEdgeInsets{};
    for (const qint64 position : MVXCutGuides::automaticCutPositions(spans, _autocutMode, borderless, margins.top)) {
        auto guide = std::make_unique<MVXGuide>();
        guide->position = position;
        guide->manualCutline = manual;
        guides.addGuide(std::move(guide));
    }
}

bool MVXPageCutGuides::hasCutmarks() const
{
    return _guideViewController && _guideViewController->guideCount() > 0;
}

MVXGuide *MVXPageCutGuides::guideAtPoint(const QPointF &point) const
{
    return _guideViewController ? _guideViewController->nearestGuideToPoint(point) : nullptr;
}

void MVXPageCutGuides::addCut(double position, bool manual)
{
    if (!_page)
        return;
    // Lives until the function returns, so everything the page records while adding the mark falls
    // into one undo group.
    const platform::UndoGroup step(MVXModelUndo::undoManager(_page));
    _page->addCutMarkAtManual(float(position), manual);
}

void MVXPageCutGuides::deleteGuide(MVXGuide *guide)
{
    if (_guideViewController && guide)
        _guideViewController->removeGuide(guide);
}

void MVXPageCutGuides::toggleManualGuide(MVXGuide *guide)
{
    if (_guideViewController && guide)
        _guideViewController->setManualCutline(guide, !guide->manualCutline);
}

MVXExtent MVXPageCutGuides::imageExtents() const
{
    const QList<MVXCellOutline> cells = _inputs.cellOutlines();
    if (!isRollPaper() || cells.isEmpty())
        return MVXExtent{};
    QList<QRectF> frames;
    for (const MVXCellOutline &cell : cells) {
        // The bordered cell: the container less its handle margin, floored
        // as a view frame is floored.
        const double margin = MVXCellContainerView::handleMargin;
        // The margin is taken off the rotated cell first, and the upright bounding box is formed
        // from the result.
        const QRectF box = MVXRectTools::boundingRectForRectRotatedByDegrees(
            MVXRectTools::insetRectRotatedByDegreesDxDy(cell.frame, cell.rotation, margin, margin), cell.rotation);
        // Position and size are floored separately, so the far edge can move by more than a
        // fraction: y 10.7 and height 99.9 give 10 and 99, a bottom of 109 instead of 110.6.
        frames << QRectF(std::floor(box.x()), std::floor(box.y()), std::floor(box.width()), std::floor(box.height()));
    }
    const MVXCropMarksView *cropMarksView = _inputs.cropMarks();
    const QRectF cropMarks = cropMarksView ? cropMarksView->cropMarksBoundingRect() : QRectF();
    // An empty rectangle stands for missing crop marks.
    return MVXCutGuides::imageExtents(frames, cropMarks, hasCutmarks());
}

MVXExtent MVXPageCutGuides::imageAndCutsExtents() const
{
    return MVXCutGuides::imageAndCutsExtents(imageExtents(), guideList(), guidesHidden());
}

QList<qint64> MVXPageCutGuides::automaticCuttingPositions() const
{
    // The last argument picks the kind of cut: false here for automatic cuts, true in
    // manualCuttingPositions(). Both read the same guides and hidden flag.
    return MVXCutGuides::cuttingPositions(guideList(), guidesHidden(), false);
}

QList<qint64> MVXPageCutGuides::manualCuttingPositions() const
{
    return MVXCutGuides::cuttingPositions(guideList(), guidesHidden(), true);
}

quint64 MVXPageCutGuides::numberOfCutSections() const
{
    return MVXCutGuides::numberOfCutSections(imageExtents(), guideList(), guidesHidden());
}
