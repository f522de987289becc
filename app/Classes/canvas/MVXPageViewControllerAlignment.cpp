// The manual alignment lines of a page, stored as the page's guide lines.

#include "canvas/MVXPageViewController.h"

#include "document/model/MVXGuideLine.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "views/alignment/MVXAlignmentGuide.h"
#include "views/alignment/MVXAlignmentLine.h"

#include "platform/UndoGroup.h"
#include "platform/store/ManagedObjectContext.h"

// Rebuilds the list from the page's guide lines, so user info that addAlignmentLinePoint() put on
// the old wrappers goes with them; removeAlignmentLine() finds a line by that user info.
void MVXPageViewController::refreshAlignmentGuides()
{
    _alignmentLines.clear();
    if (!_page)
        return;
    for (MVXGuideLine *guide : _page->guides())
        _alignmentLines << std::make_shared<MVXAlignmentGuide>(guide);
}

void MVXPageViewController::addAlignmentLinePoint(const std::shared_ptr<MVXAlignmentLine> &line, const QPointF &point)
{
    if (!_page || !line)
        return;
    const MVXEdgeInsets insets = edgeInsets();
    // The position is measured from the inset edge: with insets of 20 at the top and 10 at the
    // left, the point (120, 80) gives 60 for a horizontal line and 110 for a vertical one.
    const double position = line->isHorizontal() ? point.y() - insets.top : point.x() - insets.left;
    const platform::UndoGroup step(MVXModelUndo::undoManager(_page));
    MVXGuideLine *guide = _page->createNewGuideLineAtIsHorizontal(position, line->isHorizontal());
    if (!guide)
        return;
    auto alignmentGuide = std::make_shared<MVXAlignmentGuide>(guide);
    alignmentGuide->setUserInfo(line);
    _alignmentLines << alignmentGuide;
}

void MVXPageViewController::removeAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line)
{
    for (qsizetype i = 0; i < _alignmentLines.size(); ++i) {
        if (_alignmentLines.at(i)->userInfo() != line)
            continue;
        if (MVXGuideLine *guide = _alignmentLines.at(i)->guide(); guide && _page) {
            // Taking the guide off the page and deleting it share one undo step; a guide without a
            // context is merely taken off.
            const platform::UndoGroup step(MVXModelUndo::undoManager(_page));
            _page->removeGuidesObject(guide);
            if (store::ManagedObjectContext *context = guide->managedObjectContext())
                context->deleteObject(guide);
        }
        _alignmentLines.removeAt(i);
        return;
    }
}
