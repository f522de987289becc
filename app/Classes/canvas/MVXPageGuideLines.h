#pragma once

#include "platform/store/Observation.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class MVXAlignmentGuide;
class MVXAlignmentLine;
class MVXPage;

// The manual alignment lines of one page, kept as the page's guide lines:
// one alignment guide per guide line, a line dropped on the page becomes a
// guide line and a line taken off the page deletes its guide line, each an
// undoable step. Guide lines that come or go otherwise (an undo, a redo)
// follow too, and `changedElsewhere` is called so that their lines are shown
// anew. Owned by the page's controller. GUI thread only.
class MVXPageGuideLines final
{
public:
    explicit MVXPageGuideLines(std::function<void()> changedElsewhere = {});
    ~MVXPageGuideLines();
    MVXPageGuideLines(const MVXPageGuideLines &) = delete;
    MVXPageGuideLines &operator=(const MVXPageGuideLines &) = delete;

    QList<std::shared_ptr<MVXAlignmentGuide>> lines() const { return _lines; }
    // One guide per guide line of `page` (nullptr: none), without lines shown yet.
    void setPage(MVXPage *page);
    // `line` was dropped on the page `position` points from the paper's top
    // edge (a horizontal line) or left edge: a guide line there.
    void add(const std::shared_ptr<MVXAlignmentLine> &line, double position);
    // `line` left the page: its guide line is deleted.
    void remove(const std::shared_ptr<MVXAlignmentLine> &line);

private:
    // One guide per guide line of the page, in its order; guides that stay
    // keep the lines shown for them.
    void followPage();
    void guideLinesChanged();

    std::function<void()> _changedElsewhere;
    QPointer<MVXPage> _page;
    QList<std::shared_ptr<MVXAlignmentGuide>> _lines;
    bool _editing = false;
    store::Observation _guidesObservation;
};
