#pragma once

#include "MOGenerated/MVXDocument.h"
#include "document/model/MVXNotificationDelay.h"
#include "layout/geometry/MVXEdgeInsets.h"
#include "printers/MVXPaperSourceInfo.h"

#include "platform/Notification.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

class MVXCell;
class MVXImage;
class MVXImageContent;
class MVXImportedImage;
class MVXLayout;
class MVXPage;
class MVXSection;

// Announcements of the document. The first is posted synchronously on the
// default centre before each rebuild of pages and cells; the current-layout
// change goes through the notification wrapper; the model-updated and
// image-refresh announcements are queued on the default notification queue
// (posted when idle, coalesced on name and sender). Object: the document.
inline const QString MVXModelDocumentWillUpdateNotification = QStringLiteral("MVXModelDocumentWillUpdateNotification");
inline const QString MVXModelCurrentLayoutChangedNotification =
    QStringLiteral("MVXModelCurrentLayoutChangedNotification");
inline const QString MVXDocumentModelUpdatedNotification = QStringLiteral("MVXDocumentModelUpdatedNotification");
inline const QString MVXImageRefreshNotification = QStringLiteral("MVXImageRefreshNotification");
// Posted by the controllers with the document as object: images whose cells
// the user deleted (user info "imagesArray": QList<MVXImage *>), and a redraw
// after images were hidden or replaced.
inline const QString MVXImagesRemovedNotification = QStringLiteral("MVXImagesRemovedNotification");
inline const QString MVXImagesArrayKey = QStringLiteral("imagesArray");
inline const QString MVXDocumentRedrawNotification = QStringLiteral("MVXDocumentRedrawNotification");
// Posted at once on the default centre, with the document as object, after
// images were added to a section whose layout does not fit the paper: the
// images are kept, but no page shows them until the layout or paper changes.
inline const QString MVXImagesNotShownNotification = QStringLiteral("MVXImagesNotShownNotification");

// User defaults read when a document is made: whether images are cropped to
// fill their cells, and turned when that fits them better.
inline const QString MVXPreferencesLayoutScaleToFit = QStringLiteral("MVXPreferencesLayoutScaleToFit");
inline const QString MVXPreferencesLayoutRotateToFit = QStringLiteral("MVXPreferencesLayoutRotateToFit");

// The root of a print document: its print settings (print info) and its
// ordered sections, each with its layout, images and pages. The document
// keeps the pages and cells of every section in step with the section's
// layout: whenever a section's layout, the page size or (for layouts that
// ask for it) the printing margins change, it rebuilds them by running the
// layout through four callables (get page, create, update and remove cell).
//
// A new document sets itself up with one section holding one page, a print
// info of the default page size (A4) and a copy of the first template of the
// catalogue that fits that paper, and lays itself out. As built, a document has exactly one
// section; every operation still walks all of them.
//
// GUI thread only, like the whole model.
class MVXDocument : public gen::MVXDocument
{
public:
    using gen::MVXDocument::MVXDocument;

    // Keys of the document that follow the print info (observable), and the
    // current section, announced around every rebuild after a layout change.
    inline static const QString pageSizeKey = QStringLiteral("pageSize");
    inline static const QString autoCutModeKey = QStringLiteral("autoCutMode");
    inline static const QString cropMarkModeKey = QStringLiteral("cropMarkMode");
    inline static const QString printBorderlessKey = QStringLiteral("printBorderless");
    inline static const QString currentSectionKey = QStringLiteral("currentSection");
    // Announced whenever printingMargins() changes; its value is the list
    // (top, left, bottom, right).
    inline static const QString printingMarginsKey = QStringLiteral("printingMargins");

    // --- Structure
    // The first section; nullptr only for a document without sections.
    MVXSection *currentSection() const;
    // The pages of all sections, section by section, each in its own order.
    QList<MVXPage *> pages() const;
    qsizetype numberOfPages() const;

    // --- Print settings
    // The print info's page size in points; an infinite height is roll paper.
    // Empty without print info.
    QSizeF pageSize() const;
    // Writes the print info's page size (one undo step); the document then rebuilds.
    void setPageSize(const QSizeF &size);
    bool isRollPaper() const;
    std::optional<qint16> autoCutMode() const;
    std::optional<qint16> cropMarkMode() const;
    std::optional<bool> printBorderless() const;

    // The paper source that the print info names on the printer it names, or
    // nullopt (see MVXPaperSourceDirectory).
    std::optional<MVXPaperSourceInfo> selectedPaperSource() const;
    // Whether the selected paper source cuts; false without one.
    bool canAutoCut() const;
    // The selected source's smallest page in points; (0, 0) without one.
    QSizeF minimumPageSize() const;

    // The unprintable margins of the selected paper source for the current
    // borderless setting plus the source's margin extents, points; zero
    // without a source. Kept up to date by updatePrintingMargins().
    MVXEdgeInsets printingMargins() const { return _printingMargins; }
    // Announces printingMarginsKey when the margins change; no rebuild.
    void setPrintingMargins(const MVXEdgeInsets &margins);

    // --- Layouts
    // The template catalogue, fetched from the shared layout manager on first
    // use and kept until refreshAvailableLayouts().
    QList<MVXLayout *> availableLayouts();
    void refreshAvailableLayouts();

    // --- Views' state (not stored)
    bool isSoftProof() const { return _isSoftProof; }
    void setIsSoftProof(bool softProof) { _isSoftProof = softProof; }
    // The ICC data of the colour space the views show images in; empty: none.
    QByteArray outputColorSpace() const { return _outputColorSpace; }
    void setOutputColorSpace(const QByteArray &colorSpace) { _outputColorSpace = colorSpace; }
    // Whether the layout just replaced was a free layout; valid only during
    // the rebuild that follows a layout change.
    bool previousLayoutWasFree() const { return _previousLayoutWasFree; }
    void setPreviousLayoutWasFree(bool wasFree) { _previousLayoutWasFree = wasFree; }

    // --- Rebuild and announcements
    // Rebuilds the pages and cells of every section whose layout has an
    // identifier: hidden images lose their cells, the layout places the
    // visible ones, the pages behind the last one it asked for are deleted.
    // Cell and page announcements are held back meanwhile and go out
    // together at the end, followed by a queued MVXDocumentModelUpdatedNotification.
    // Does nothing without print info, while a rebuild runs, and while undo
    // or redo restores a step (the step holds its rebuild's changes).
    void updatePagesAndCells();
    // Runs `change` (may be empty) and then the rebuild as one update: the
    // cell and page announcements of both are held back, and requests for a
    // rebuild are ignored until they have gone out. `change` runs even when
    // no rebuild follows.
    void updatePagesAndCellsAfter(const std::function<void()> &change);
    // Recomputes printingMargins() and rebuilds once when they changed and a
    // section's layout follows the margins.
    void updatePrintingMargins();
    // Queues MVXDocumentModelUpdatedNotification (coalesced: a burst of
    // changes gives one) and registers itself with undo, so that undo and
    // redo of the current step announce again.
    void sendDocumentUpdated();
    // The image's placements go, with their cells; the image stays.
    void removeContentsFromImage(MVXImage *image);
    // Removes the content's cell, detaches it from its image and deletes it; nullptr: nothing.
    void removeImageContent(MVXImageContent *imageContent);
    // Removes the cell from its page and deletes it; nullptr: nothing.
    void removeImageCell(MVXCell *cell);
    // A section's border settings changed: rebuild.
    void borderChanged();
    // Images were hidden or replaced: rebuild and queue MVXImageRefreshNotification.
    void handleUpdatedImages();

    // --- Editing. Each operation is one undo step with an action name; undo
    // and redo announce the document update again. Empty input (no images,
    // no cells, a drop without target cell and page) changes nothing and
    // makes no step. Operations that end in a rebuild hold the cell and page
    // announcements back until it is done.

    // Where cells dropped on a cell go: before or after its image in the
    // section's order, or (one cell only) changing places with it.
    enum DropPosition : qint64 { DropBefore = 0, DropAfter = 1, DropExchange = 2 };

    // The candidates' chosen pages become images of the page's section at
    // `imageIndex` (all bits set: at the end) through the section's layout,
    // which names the step and may make the cells itself; otherwise the
    // document rebuilds. `page` nullptr: the first page. Candidates that
    // yield no image change nothing. When the section's layout does not fit
    // the paper, MVXImagesNotShownNotification follows.
    void addImagesToPageAtImageIndexMousePosition(const QList<MVXImportedImage> &images, MVXPage *page,
                                                  quint64 imageIndex, const QPointF &mousePosition);
    // A new page right behind `page` (required) in its section ("adding page").
    void createNewPageAfter(MVXPage *page);
    // Removes `page` (required, not its section's only page) from its section
    // and deletes it with its cells ("deleting page").
    void deletePage(MVXPage *page);
    // Answer to MVXImagesRemovedNotification: the images under
    // MVXImagesArrayKey lose their cells, leave their section and are
    // deleted; then the document rebuilds ("deleting image", "deleting images").
    void handleRemovedImages(const platform::Notification &notification);
    // Cells dropped on `target` (or, without one, on `page`). With exactly
    // one cell and DropExchange, the two images change places in the section
    // order, and the two cells their pages when these differ ("Switched
    // images"). Otherwise the cells' images move, once each and in the order
    // of the cells, before or after the target's image (to the end without a
    // target, or when the target's image is among them) and the cells onto
    // the destination page ("Dragging images"). `position` is a DropPosition;
    // any value other than DropBefore and DropExchange counts as DropAfter.
    void moveCellsToCellOnPageUsingPosition(const QList<MVXCell *> &cells, MVXCell *target, MVXPage *page,
                                            qint64 position);
    // Cells dropped on `page` (required): they move onto it; images from
    // another section go to the end of the page's section, within one section
    // the order stays ("Dragging images").
    void moveCellsToPage(const QList<MVXCell *> &cells, MVXPage *page);
    // A copy of the cell on its page: a new image of the same file at the end
    // of the section's images, placed like the cell's, in a cell of the same
    // frame and rotation on top of the page's cells; `offset` moves the copy
    // 10 points right and down. Nothing when the image cannot be copied.
    // Part of the caller's step (the two operations below).
    void copyCellDoTranspose(MVXCell *cell, bool offset);
    // The copy command of a cell: one step "Copy image", no rebuild.
    void makeCopyOfCell(MVXCell *cell);
    // The duplicate command of a selection: one step "Copy image", no rebuild.
    void makeCopyOfCellsDoTranspose(const QList<MVXCell *> &cells, bool offset);

    // --- Set-up and tear-down
    void setUpObservers();
    void removeObservers();
    // Every section without a layout gets a copy of the first template that
    // fits the paper and printing margins (the first template when none does).
    void setUpLayoutIfNeeded();
    // A new document gets its layout before its paper is chosen: each section
    // that holds no images yet and whose layout does not fit the paper now
    // takes a copy of the first template that does (none fitting: it keeps
    // its layout). The layout change lays the section out.
    void fitLayoutsToPaper();
    // Whether `layout` can place cells on the document's paper within its printing margins.
    bool layoutFitsPaper(const MVXLayout &layout) const;

    QStringList keyPathsForValuesAffectingValueForKey(const QString &key) const override;

protected:
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void awakeFromResurrection() override;
    void willTurnIntoFault() override;
    std::optional<QVariant> derivedValueForKey(const QString &key) const override;

private:
    // The printers' paper sources changed (MVXPaperSourcesChangedNotification).
    void printersChanged();
    void observeSection(MVXSection *section);
    void stopObservingSection(MVXSection *section);
    void sectionsChanged(const store::Change &change);
    void layoutChanged(const store::Change &change);
    void pageSizeChanged();
    // The two halves of moveCellsToCellOnPageUsingPosition.
    void exchangeCells(MVXCell *source, MVXCell *target);
    void moveCellsToPageAroundImage(const QList<MVXCell *> &cells, MVXPage *destination, MVXImage *anchor,
                                    bool beforeAnchor);
    // The first template of the catalogue that fits the paper; the first
    // template when none does; nullptr without templates.
    const MVXLayout *firstTemplateFittingPaper();
    // Lays out every section whose layout has an identifier (the body of a rebuild).
    void layOutSections();
    // The context's undo manager is undoing or redoing a step.
    bool isReplayingUndo() const;

    bool isUpdatingPages = false;
    bool _isSoftProof = false;
    bool _previousLayoutWasFree = false;
    bool _observing = false;
    // Holds the model's announcements back while undo or redo restores a step.
    std::optional<MVXNotificationDelay> _replayDelay;
    std::optional<QList<MVXLayout *>> _availableLayouts;
    QByteArray _outputColorSpace;
    MVXEdgeInsets _printingMargins;
};
