#pragma once

#include "MOGenerated/MVXPage.h"
#include "layout/geometry/MVXEdgeInsets.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class MVXCell;
class MVXCutMark;
class MVXGuideLine;

// Cells were added to or removed from a page; posted through the notification
// wrapper with the page as object. User info: MVXNewCellsKey and/or
// MVXDeletedCellsKey, each a QList<MVXCell *>. While the wrapper delays, a
// page gathers its changes into one such notification per batch.
inline const QString MVXModelPageCellsChangedNotification = QStringLiteral("MVXModelPageCellsChangedNotification");
inline const QString MVXNewCellsKey = QStringLiteral("MVXNewCellsKey");
inline const QString MVXDeletedCellsKey = QStringLiteral("MVXDeletedCellsKey");

// One printed page: its cells, cut marks and guide lines. Lengths in points,
// origin at the top-left corner of the paper, y growing downwards; a page
// height of +infinity is roll paper. GUI thread only.
class MVXPage : public gen::MVXPage
{
public:
    using gen::MVXPage::MVXPage;

    // The cells by z, then y, then x, ascending.
    QList<MVXCell *> sortedCells() const;
    // The document's page size; empty without section or document.
    QSizeF pageSize() const;
    // The document's printing margins; all zero without section or document.
    MVXEdgeInsets printingMargins() const;
    // Position among the pages of all the document's sections (section by
    // section); -1 when the page belongs to no document. Constant time while
    // no relationship changes.
    qsizetype pageIndex() const;
    // pageSize() with a height of at least the largest float reported as +infinity.
    QSizeF fullSize() const;
    // Where layouts may place cells: the page less the margins. Negative
    // (borderless) margins make it start at the page corner and overhang the
    // page; on roll paper its height is +infinity.
    QRectF getConstrainingRect() const;
    // The height a roll page needs: the lowest bottom edge of the cells'
    // bordered, rotated outlines plus the bottom margin; the layout's minimum
    // page height when the page has no cells.
    double neededHeight() const;

    // Add or remove a cell, each undoable by the other (no action name). The
    // change is announced at once, or gathered while the wrapper delays; a
    // removal is announced before the cell leaves, so observers still find it.
    // A cell added from another page is removed from that page first; adding a
    // cell of this page, or removing one that is not on it, does nothing.
    void addCell(MVXCell *cell);
    void removeCell(MVXCell *cell);

    // A new guide at `position` (stored in single precision), appended to the guides.
    MVXGuideLine *createNewGuideLineAtIsHorizontal(double position, bool isHorizontal);
    // A new cut mark at `position` of the given kind, appended ("Add Cut Mark").
    void addCutMarkAtManual(float position, bool manual);
    // Removes and deletes the cut mark ("Delete Cut Mark").
    void deleteCutmark(MVXCutMark *cutMark);

protected:
    void awakeFromInsert() override;
    void awakeFromFetch() override;

private:
    void observeNotificationWrapper();
    void notificationsWillBeUndelayed();

    // The cells added and removed while the notification wrapper delays, not
    // yet announced.
    QList<MVXCell *> newCells;
    QList<MVXCell *> deletedCells;
    bool _observesWrapper = false;
    // pageIndex() as of the context's link generation _pageIndexGeneration (0: never).
    qsizetype _pageIndex = -1;
    quint64 _pageIndexGeneration = 0;
};
