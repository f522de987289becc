#pragma once

#include "MOGenerated/MVXFreeLayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>

class MVXCell;

// The layout kind "free": the user places, sizes and turns every cell. The
// layout computes places only when images are dropped (one cell per image at
// the mouse, stacked downwards, on new pages when the user agrees), and when
// the document rebuilds: roll paper gathers the cells of all pages on the
// first one, a single sheet page whose cells reach below it spreads them over
// new pages, and every cell is shrunk to its picture and kept inside its
// page's printable rectangle. Base of the nested and free gallery-wrap kinds.
// GUI thread only.
class MVXFreeLayout : public gen::MVXFreeLayout
{
public:
    using gen::MVXFreeLayout::MVXFreeLayout;

    // Gap between stacked new cells, and between the pages' contents merged
    // onto one roll page, points.
    static constexpr double stackGap = 10.0;
    // Resolution assumed for images that state none when their print size is taken.
    static constexpr double defaultDPI = 360.0;

    // "FreeFormLayout", whatever the attributes.
    QString fingerprint() const override { return QStringLiteral("FreeFormLayout"); }
    QString kind() const override { return QStringLiteral("free"); }
    bool isCompatibleWithPageSizeAndMargins(const QSizeF &, const MVXEdgeInsets &) const override { return true; }
    // No placeholders: the block is never called.
    void enumerateLayoutRectsForPageSizeMarginsUsingBlock(const QSizeF &, const MVXEdgeInsets &,
                                                          const LayoutRectBlock &) const override
    {}
    // Uses only getPageBlock and updateCellBlock: merges the pages of roll
    // paper, spreads a sheet page's overhanging cells over new pages, then
    // keeps every cell of every page inside its printable rectangle.
    void updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock) override;
    // The layout's top plus bottom margin: 0.
    double minPageHeight() const override;
    // The user places the cells: a change of the printing margins does not move them.
    bool needsUpdateWhenMarginsChange() const override { return false; }

    // Places the new images of the candidates on `page` at the mouse (see
    // arrangeImagesOnPageAtPosition) as one undo step ("adding image(s)"),
    // with cell and page announcements held back until the end; the images go
    // into the section at `imageIndex` (all bits set: appended). The files
    // are read, and the user asked about new pages, before the model changes.
    // Always answers true: the layout made the cells itself.
    bool handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        const QList<MVXImportedImage> &images, MVXPage *page, quint64 imageIndex,
        const QPointF &mousePosition) override;

    // Whether to ask before making new pages for dropped images that do not fit.
    virtual bool showPageCreationWarning() const { return true; }
    // One new cell per image on `page`, centred across the page: a single
    // image centred on the page (on roll paper on the mouse's height), several
    // stacked downwards 10 points apart from the mouse's height, raised where
    // the stack would end below the printable area (from the printable top on
    // an empty page). When several do not fit, the user is asked whether to
    // continue on new pages inserted after `page`; otherwise they overlap,
    // each 10 points lower, kept inside the printable bottom. Pictures and
    // stack are measured with the borders the new cells take.
    void arrangeImagesOnPageAtPosition(const QList<MVXImage *> &images, MVXPage *page, const QPointF &position);
    // The frame (origin 0, 0) of an image at its print size (360 dpi when it
    // states none) inside `rect`: unchanged when it fits; turned by 90 degrees
    // when the document rotates to fit and that helps; otherwise each side cut
    // to the rectangle's (proportions not kept). The rotation (0 or 90) goes
    // to `rotation` when given.
    QRectF frameForImageInRectIsRollRotated(const MVXImage *image, const QRectF &rect, bool roll,
                                            double *rotation) const;
    // Shrinks `rect` (the cell's frame including `borders`) to the cell's
    // picture where the picture leaves empty space, and moves an unturned
    // cell into `constrainingRect`. Answers whether `rect` changed.
    bool checkSizeOfCellInConstrainingRectNewRectIncludingBorders(MVXCell *cell, const QRectF &constrainingRect,
                                                                  QRectF &rect, const MVXEdgeInsets &borders) const;

protected:
    // The steps of handlesCellCreation...: reads the candidates' files, asks
    // about new pages, then as one undo step inserts and arranges the images
    // and runs `afterArranging` (may be empty) before the step is named.
    void placeNewImages(const QList<MVXImportedImage> &candidates, MVXPage *page, quint64 imageIndex,
                        const QPointF &mousePosition, const std::function<void()> &afterArranging);

private:
    // Whether several new images of these frames' heights would not fit the
    // page and the user agreed to new pages; asked only when the kind asks.
    bool askForNewPages(const QList<const MVXImage *> &images, MVXPage *page) const;
    void arrangeImages(const QList<MVXImage *> &images, MVXPage *page, const QPointF &position, bool newPages);
    // Total height of the new cells' outlines (frames with their borders),
    // stacked with the gap.
    double stackedHeight(const QList<const MVXImage *> &images, const QRectF &constrainingRect, bool roll) const;
    // New cells have no border of their own: they take the layout's default,
    // none, or a gallery wrap's bands on every side.
    MVXEdgeInsets bordersOfNewCells() const;
    // The printable rectangle less the borders of new cells: where their pictures go.
    QRectF pictureArea(const QRectF &constrainingRect) const;
    bool rotatesToFit() const;

    void mergeRollPages(const UpdateCellBlock &updateCellBlock, bool &stop);
    void spreadOverSheets(const GetPageBlock &getPageBlock, const UpdateCellBlock &updateCellBlock, bool &stop);
    void keepCellsInsidePages(const GetPageBlock &getPageBlock, const UpdateCellBlock &updateCellBlock, bool &stop);
};
