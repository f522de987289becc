#pragma once

#include "layout/kinds/MVXLayout.h"

#include <QList>
#include <QRectF>

class MVXCell;
class MVXDocument;
class MVXImage;
class MVXPage;
class MVXSection;

// One run of a section's layout within the document's rebuild: the four
// callables the layout places its cells through, and the trimming of the
// pages it did not use afterwards. Made by MVXDocument::updatePagesAndCells
// for each laid-out section; lives for that run only. GUI thread only.
class MVXSectionRebuild
{
public:
    MVXSectionRebuild(MVXDocument *document, MVXSection *section, MVXLayout *layout);
    Q_DISABLE_COPY_MOVE(MVXSectionRebuild)

    // Runs the layout over the visible `images` (section order) with the
    // document's page size and printing margins, then deletes the pages
    // behind the last one the layout was handed, except those that still
    // hold cells. Page 0 always stays.
    void run(const QList<MVXImage *> &images);

    // The section's page at `pageIndex`; past the last page a new page
    // appended at the end when `create` is set (however far behind the index
    // lies), else nullptr. The index of every page handed out counts as used.
    MVXPage *getPage(quint64 pageIndex, bool create);
    // A new cell on `page` (may be nullptr) whose bordered frame fills `area`
    // at `rotation`, on top of the page's cells, showing `image` fitted by the
    // document's rotate-to-fit and scale-to-fit settings.
    MVXCell *createCell(MVXImage *image, MVXPage *page, const QRectF &area, double rotation);
    // Moves `cell` onto `page` when it sits elsewhere, gives it the frame for
    // `area` at `rotation` (keeping its z) and refits its content; after a
    // change from a free layout the user's sizes and turns are forgotten.
    void updateCell(MVXCell *cell, MVXPage *page, const QRectF &area, double rotation);
    // Removes `cell` with its image content; nullptr: nothing.
    void removeCell(MVXCell *cell);

    qsizetype highestUsedPageIndex() const { return _highestUsedPage; }

private:
    MVXDocument *_document;
    MVXSection *_section;
    MVXLayout *_layout;
    qsizetype _highestUsedPage = 0;
};
