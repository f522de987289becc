/*
 * Mirrors the guide lines of a page in _lines, one entry per guide line, each able to carry the
 * alignment line shown for it as its user info. add() and remove() change the model inside an undo
 * group; the observation then brings _lines up to date through followPage(). The _editing flag
 * tells these changes from others, so that changedElsewhere is called for the others alone.
 */
#include "canvas/MVXPageGuideLines.h"

#include "document/model/MVXGuideLine.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "views/alignment/MVXAlignmentGuide.h"
#include "views/alignment/MVXAlignmentLine.h"

#include "platform/UndoGroup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QScopedValueRollback>

#include <algorithm>

MVXPageGuideLines::MVXPageGuideLines(std::function<void()> changedElsewhere)
    : _changedElsewhere(std::move(changedElsewhere))
{
}

MVXPageGuideLines::~MVXPageGuideLines()
{
    _guidesObservation.reset();
}

void MVXPageGuideLines::setPage(MVXPage *page)
{
    // The old observation ends before the page changes, and the entries are cleared so that none
    // keeps an alignment line from before.
    _guidesObservation.reset();
    _page = page;
    _lines.clear();
    followPage();
    if (_page)
        _guidesObservation = store::observe(_page, gen::MVXPageRelationships::guides, store::ObserveOption::New,
                                            [this](const store::Change &) { guideLinesChanged(); });
}

void MVXPageGuideLines::add(const std::shared_ptr<MVXAlignmentLine> &line, double position)
{
    if (!_page || !line)
        return;
    // Put back on every return. Declared before the undo group, it is restored after the group has
    // closed.
    const QScopedValueRollback editing(_editing, true);
    const platform::UndoGroup step(MVXModelUndo::undoManager(_page));
    MVXGuideLine *guide = _page->createNewGuideLineAtIsHorizontal(position, line->isHorizontal());
    if (!guide)
        return;
    MVXModelUndo::setActionName(_page, "Add Guide");
    // Makes sure the new guide line has an entry to attach the alignment line to; an entry the
    // observation has already made is kept.
    followPage();
    for (const std::shared_ptr<MVXAlignmentGuide> &entry : std::as_const(_lines))
        if (entry->guide() == guide)
            entry->setUserInfo(line);
}

void MVXPageGuideLines::remove(const std::shared_ptr<MVXAlignmentLine> &line)
{
    const auto entry = std::find_if(_lines.cbegin(), _lines.cend(), [&](const std::shared_ptr<MVXAlignmentGuide> &guide) {
        return guide->userInfo() == line;
    });
    if (entry == _lines.cend())
        return;
    // Fetched before the erase, which invalidates the iterator.
    MVXGuideLine *guide = (*entry)->guide();
    _lines.erase(entry);
    if (!guide || !_page)
        return;
    const QScopedValueRollback editing(_editing, true);
    const platform::UndoGroup step(MVXModelUndo::undoManager(_page));
    // Taken out of the page's relationship first, then deleted from its context, if it has one.
    _page->removeGuidesObject(guide);
    if (store::ManagedObjectContext *context = guide->managedObjectContext())
        context->deleteObject(guide);
    MVXModelUndo::setActionName(_page, "Delete Guide");
}

void MVXPageGuideLines::followPage()
{
    QList<std::shared_ptr<MVXAlignmentGuide>> followed;
    if (_page) {
        for (MVXGuideLine *guide : _page->guides()) {
            const auto known = std::find_if(_lines.cbegin(), _lines.cend(),
                                            [&](const std::shared_ptr<MVXAlignmentGuide> &entry) {
                                                return entry->guide() == guide;
                                            });
            // Reusing the entry keeps its alignment line. With entries for A and B and a page
            // holding B and C, B's entry stays, C gets a new one and A's is dropped.
            followed << (known != _lines.cend() ? *known : std::make_shared<MVXAlignmentGuide>(guide));
        }
    }
    _lines = followed;
}

void MVXPageGuideLines::guideLinesChanged()
{
    followPage();
    if (!_editing && _changedElsewhere)
        _changedElsewhere();
}
