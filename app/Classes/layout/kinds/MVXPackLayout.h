#pragma once

#include "MOGenerated/MVXPackLayout.h"

#include "layout/packing/MVXBinItem.h"
#include "layout/packing/MVXPackAlgorithmCode.h"

#include <QList>

class MVXCellDefinition;
class MVXPackTrials;

// The layout kind "pack": a template of cell definitions, each naming an
// image of a group by its index and giving its cell's size. The set is
// repeated as often as the section's images need (definitions for indexes 0
// and 1 take the images two at a time; two definitions for index 0 print
// every image twice); every cell of the sets becomes a bin item, and the
// items are packed page after page, each page with the packing code that wins
// the trials over the items still unplaced (MVXPackTrials). Items are never
// turned. Nothing is kept between calls. GUI thread only.
class MVXPackLayout : public gen::MVXPackLayout
{
public:
    using gen::MVXPackLayout::MVXPackLayout;

    // The codes tried on sheets (23) and on roll paper (3), in list order.
    static const QList<MVXPackAlgorithmCode> &sheetAlgorithmCodes();
    static const QList<MVXPackAlgorithmCode> &rollAlgorithmCodes();
    // The roll list for a page of infinite height, else the sheet list.
    static const QList<MVXPackAlgorithmCode> &algorithmCodesForPageSize(const QSizeF &pageSize);

    // The base fingerprint followed by those of the cell definitions.
    QString fingerprint() const override;
    // By image index, then width, then height, ascending.
    QList<MVXCellDefinition *> sortedCellDefinitions() const;
    QString kind() const override { return QStringLiteral("pack"); }

    // A template made for one paper fits that paper to whole points;
    // otherwise every definition must fit the page less the margins (a page
    // height of 0 or less stands for minPageHeight()).
    bool isCompatibleWithPageSizeAndMargins(const QSizeF &pageSize, const MVXEdgeInsets &margins) const override;
    // The cells of one set, packed page after page; image index 1-based.
    void enumerateLayoutRectsForPageSizeMarginsUsingBlock(const QSizeF &pageSize, const MVXEdgeInsets &margins,
                                                          const LayoutRectBlock &block) const override;
    // Packs the cells of all sets onto the pages. The n-th cell of an image
    // (in the sorted definitions) is the image's n-th image content; an image
    // keeps as many cells as its index has definitions. A cell that fits no
    // page even alone is scaled down (aspect kept) onto a page of its own, so
    // that it neither blocks the others nor gets lost. Not compatible: every
    // cell of the images is removed.
    void updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock) override;
    // The tallest definition (0 without) plus the layout's top and bottom margins.
    double minPageHeight() const override;

    // One page packed with `code` from `items` (see MVXPackTrials).
    QList<MVXBinItem> binForAlgorithmWithPageSizeFromImageArray(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                                                QList<MVXBinItem> &items) const;
    double scoreForAlgorithmWithPageSizeFromImageArray(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                                       const QList<MVXBinItem> &items) const;
    // The winning code of the page's list; 0 when none packs all items.
    MVXPackAlgorithmCode bestAlgorithmForPageSizeFromImageArray(const QSizeF &pageSize,
                                                                const QList<MVXBinItem> &items) const;

    // The bin items of the sets for `imageCount` images (the sets repeat
    // until every image has its cells; the last set may be partial):
    // imageInstance is the image's position, imageCurrentInstance numbers the
    // cells of one image within a set from 1 (smallest first). Definitions
    // without a positive, finite size or with a negative image index take no
    // part. The represented object is left empty.
    QList<MVXBinItem> itemsForImageCount(qsizetype imageCount) const;

private:
    MVXPackTrials trials() const;
    // The definitions that can make cells, sorted.
    QList<MVXCellDefinition *> usableCellDefinitions() const;
    // The number of distinct image indexes among them: images per set.
    qsizetype setSize() const;
};
