#pragma once

#include "MOGenerated/MVXCustomLayout.h"

#include <QList>
#include <QPointF>
#include <QString>

class MVXCellDefinition;
class MVXDocument;

// The list of layout templates changed (a template was made from a page);
// posted at once on the default centre with the document as object.
inline const QString kMVXModelLayoutsChangedNotification = QStringLiteral("kMVXModelLayoutsChangedNotification");

// The layout kind "custom": a user template made from a page. Every cell of
// the page became a slot (a cell definition) whose x and y are relative to
// the printable area's top-left corner and whose image index is its place in
// the page's cell order; the template repeats the slots on as many pages as
// the images need. Templates live as dictionaries among the user's saved
// templates ("user-layouts"), found by name. GUI thread only.
class MVXCustomLayout : public gen::MVXCustomLayout
{
public:
    using gen::MVXCustomLayout::MVXCustomLayout;

    inline static const QString identifierPrefix = QStringLiteral("custom_layout_");

    // Makes a template named `title` from the cells of `page` (in the
    // page's order, relative to its printable area) for the document's paper,
    // stores it among the user's templates, refreshes the document's list of
    // layouts and posts kMVXModelLayoutsChangedNotification. The template is
    // built in a context of its own that is never saved: nothing of it stays
    // in the document.
    static void createCustomLayoutFromPageWithTitleInDocument(MVXPage *page, const QString &title,
                                                              MVXDocument *document);

    // Each of these adds slots to those the template has. One slot per cell,
    // in the given order (image index = position), placed at the cell's
    // position less `offset`.
    void setCellDefinitionsFromSortedCellsConsiderMargins(const QList<MVXCell *> &cells, const QPointF &offset);
    // Offset: the layout's own left and top margin (zero).
    void setCellDefinitionsFromSortedCells(const QList<MVXCell *> &cells);
    // The cells sorted by y, then x, first.
    void setCellDefinitionsFromCells(const QList<MVXCell *> &cells);
    // Copies of the definitions, their stored values taken over unannounced.
    void setCellDefinitionsFromCellDefinitions(const QList<MVXCellDefinition *> &definitions);
    // The slots by ascending image index.
    QList<MVXCellDefinition *> cellDefinitionsSortedByImageIndex() const;

    // Stores the template in the user's templates, replacing the one of the same name.
    void saveToUserDefaults();
    // Removes the user's template of this name, if any; the array is written either way.
    void deleteLayout() override;
    // Renames the template and renews its identifier ("custom_layout_<name>"),
    // in the stored user template of the old name too. A template without a
    // name, or the name it has, only stores the name.
    void setName(const QString &name);

    // The base fingerprint followed by those of the slots.
    QString fingerprint() const override;
    QString kind() const override { return QStringLiteral("custom"); }
    // Never on roll paper; a template that records its paper fits that paper
    // to whole points, any other one a page that holds all its slots. The
    // margins play no part.
    bool isCompatibleWithPageSizeAndMargins(const QSizeF &pageSize, const MVXEdgeInsets &margins) const override;
    // The slots of page 0, moved by the left and top margin, then those of
    // page 1 (callers stop there); image index and instance count 0.
    void enumerateLayoutRectsForPageSizeMarginsUsingBlock(const QSizeF &pageSize, const MVXEdgeInsets &margins,
                                                          const LayoutRectBlock &block) const override;
    // The slots repeated page after page, each page taking the next images:
    // an image keeps as many cells as its index has slots (its first ones in
    // y-then-x order move, the rest are removed). A page is asked for only
    // while an image remains for it. Nothing happens when the template does
    // not fit the paper.
    void updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock) override;
    // The tallest slot plus the layout's top and bottom margin.
    double minPageHeight() const override;
};
