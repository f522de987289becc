#include "canvas/MVXPageGuideLines.h"

#include "document/model/MVXGuideLine.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "views/alignment/MVXAlignmentGuide.h"
#include "views/alignment/MVXAlignmentLine.h"

#include "platform/UndoGroup.h"
#include "platform/store/ManagedObjectContext.h"

MVXPageGuideLines::MVXPageGuideLines() = default;

MVXPageGuideLines::~MVXPageGuideLines() = default;

void MVXPageGuideLines::setPage(MVXPage *page)
{
    _page = page;
    _lines.clear();
    if (!_page)
        return;
    for (MVXGuideLine *guide : _page->guides())
        _lines << std::make_shared<MVXAlignmentGuide>(guide);
}

void MVXPageGuideLines::add(const std::shared_ptr<MVXAlignmentLine> &line, double position)
{
    if (!_page || !line)
        return;
    const platform::UndoGroup step(MVXModelUndo::undoManager(_page));
    MVXGuideLine *guide = _page->createNewGuideLineAtIsHorizontal(position, line->isHorizontal());
    if (!guide)
        return;
    auto alignmentGuide = std::make_shared<MVXAlignmentGuide>(guide);
    alignmentGuide->setUserInfo(line);
    _lines << alignmentGuide;
}

void MVXPageGuideLines::remove(const std::shared_ptr<MVXAlignmentLine> &line)
{
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        if (_lines.at(i)->userInfo() != line)
            continue;
        if (MVXGuideLine *guide = _lines.at(i)->guide(); guide && _page) {
            const platform::UndoGroup step(MVXModelUndo::undoManager(_page));
            _page->removeGuidesObject(guide);
            if (store::ManagedObjectContext *context = guide->managedObjectContext())
                context->deleteObject(guide);
        }
        _lines.removeAt(i);
        return;
    }
}
