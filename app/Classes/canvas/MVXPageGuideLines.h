#pragma once

#include <QList>
#include <QPointer>

#include <memory>

class MVXAlignmentGuide;
class MVXAlignmentLine;
class MVXPage;

// The manual alignment lines of one page, kept as the page's guide lines:
// one alignment guide per guide line, a line dropped on the page becomes a
// guide line and a line taken off the page deletes its guide line, each an
// undoable step. Owned by the page's controller. GUI thread only.
class MVXPageGuideLines final
{
public:
    MVXPageGuideLines();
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
    QPointer<MVXPage> _page;
    QList<std::shared_ptr<MVXAlignmentGuide>> _lines;
};
