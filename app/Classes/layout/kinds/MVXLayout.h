#pragma once

#include "MOGenerated/MVXLayout.h"

#include "layout/geometry/MVXEdgeInsets.h"
#include "document/image/MVXImportedImage.h"

#include "platform/Error.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

#include <functional>

class MVXCell;
class MVXImage;
class MVXPage;
class MVXSection;

inline const QString MVXLayoutErrorDomain = QStringLiteral("folvio.layout");

// The layout of a section: how its images become cells on pages. The class
// of the object is its kind ("grid", "pack", "free", ...); the document and
// the controllers reach a layout only through the protocol below, and a
// layout reaches the model only through the four callables it is handed.
//
// A layout lives either in a document's context, owned by one section, or in
// the template catalogue's private context; a section always holds a copy
// made in the document's context (copyToManagedObjectContext), never a
// catalogue object. Geometry: points, origin at the top-left corner of the
// paper, y downwards, rotations in degrees, an infinite page height is roll
// paper. GUI thread only.
class MVXLayout : public gen::MVXLayout
{
public:
    using gen::MVXLayout::MVXLayout;

    enum ErrorCode {
        UnknownKind = 1, // the dictionary names no kind of the table
        BadValues = 2,   // a value or a cell definition of the dictionary is malformed
    };

    // --- Callables of the rebuild (see updateLayoutRects...). A layout leaves
    // its loop as soon as a callable sets `stop`; the document never sets it.
    // The section's page at `pageIndex`; past the last page a new page
    // appended to the section when `create` is set, else nullptr.
    using GetPageBlock = std::function<MVXPage *(quint64 pageIndex, bool create)>;
    // A new cell on `page` showing `image`, its bordered frame filling `rect`.
    using CreateCellBlock =
        std::function<MVXCell *(MVXImage *image, MVXPage *page, const QRectF &rect, double rotation, bool &stop)>;
    // Moves `cell` onto `page` when it sits elsewhere, sets its frame and rotation, refits its content.
    using UpdateCellBlock =
        std::function<void(MVXCell *cell, MVXPage *page, const QRectF &rect, double rotation, bool &stop)>;
    // Removes `cell` from its page and deletes it with its image content.
    using RemoveCellBlock = std::function<void(MVXCell *cell, bool &stop)>;
    // One placeholder rectangle in page coordinates. Callers keep page 0 and
    // stop at the first rectangle of another page.
    using LayoutRectBlock = std::function<void(quint64 pageIndex, const QRectF &rect, double rotation,
                                               quint64 imageIndex, quint64 instanceCount, bool &stop)>;

    // --- Kinds
    // The entity (and so the class) of a kind string: "grid", "pack", "free",
    // "bestfit", "bestcut", "freeGW", "bestfitGW", "bestcutGW", "custom";
    // nullptr for any other string (case counts).
    static const store::EntityDescription *classForKind(const QString &kind);

    // A new layout of the dictionary's kind in `moc`, with the dictionary's
    // attribute values (through the change-tracked setters) and one cell
    // definition per element of "cellDefinitions". The dictionary comes from
    // templates, i.e. from outside: it is checked whole before anything is
    // inserted. Errors: UnknownKind (no "kind" entry or one outside the
    // table), BadValues (a value of the wrong type or not finite, a malformed
    // cell definition); nothing is inserted then. Keys naming no attribute are
    // logged and ignored. Without a context (or with one of another model):
    // platform::ArgumentError.
    static platform::Result<MVXLayout *> insertInManagedObjectContextWithValues(store::ManagedObjectContext *moc,
                                                                                 const QVariantMap &values);

    // The layout dictionary: "kind", every attribute of the concrete entity
    // under its name, and "cellDefinitions" when there are any.
    QVariantMap values() const;
    // A new layout of this very class in `moc` holding this one's attributes
    // and cell definitions (not its section).
    MVXLayout *copyToManagedObjectContext(store::ManagedObjectContext *moc) const;
    // Takes over the stored attributes of `source` (a layout of the same
    // entity) without announcements, and copies of its cell definitions.
    void copyAttributesFromObject(const MVXLayout *source);
    // Identifies a template: the stored values in the order of the attribute
    // names sorted case-insensitively, joined with "-". Null for a fault.
    // Switched-off templates are stored by it, so its form must not change.
    virtual QString fingerprint() const;

    // The kind string of the class; null in the base.
    virtual QString kind() const { return QString(); }
    // The kind for people; "" without a kind.
    QString localizedKind() const;
    bool isGridLayout() const;
    bool isPackLayout() const;
    bool isCustomLayout() const;
    // "free", "bestcut", "bestfit", "freeGW", "bestcutGW" or "bestfitGW".
    bool isFreeLayout() const;

    // Zero in every kind: a layout adds no margins of its own to the printing
    // margins. The stored margin attributes travel in dictionaries and copies.
    MVXEdgeInsets margins() const { return {}; }
    // Stores the four margin attributes (as floats) with one announcement of
    // the section's "layout", which makes the document lay the section out again.
    void setMargins(const MVXEdgeInsets &margins);
    // (horizontalPadding, verticalPadding).
    QSizeF padding() const;
    // Stores both paddings with one announcement of the section's "layout".
    void setPadding(const QSizeF &padding);

    // --- The layout protocol. Every kind implements the first four.
    // Whether the layout can be used on that paper with those printing margins.
    virtual bool isCompatibleWithPageSizeAndMargins(const QSizeF &pageSize, const MVXEdgeInsets &margins) const = 0;
    // Placeholder rectangles (page views, template previews).
    virtual void enumerateLayoutRectsForPageSizeMarginsUsingBlock(const QSizeF &pageSize,
                                                                  const MVXEdgeInsets &margins,
                                                                  const LayoutRectBlock &block) const = 0;
    // Places the section's visible `images` (section order) as cells, through
    // the callables only. Called by the document's rebuild.
    virtual void updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock) = 0;
    // The height a roll-paper page without cells needs, points.
    virtual double minPageHeight() const = 0;
    // Inserts one image per chosen page of each candidate into the section at
    // `imageIndex` (all bits set: append) as one undo step ("adding image",
    // "adding images"), then lets the document rebuild. Answers whether the
    // layout made or rebuilt the cells itself (the base always does).
    virtual bool handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        const QList<MVXImportedImage> &images, MVXPage *page, quint64 imageIndex, const QPointF &mousePosition);
    // Right after the section switched to this layout: gallery-wrap borders
    // of the section and of its cells go back to the defaults.
    virtual void prepareSectionForLayout(MVXSection *section);
    virtual bool updatesCellRectsOrPages() const { return true; }
    virtual bool needsUpdateWhenMarginsChange() const { return true; }
    virtual bool isGalleryWrapLayout() const { return false; }
    // Removes a user template from where it is saved. Only custom templates
    // are saved apart and can be deleted; the base refuses (internal error).
    virtual void deleteLayout();

protected:
    // Announces a change of the owning section's "layout" around `store`
    // (catalogue templates have no section: then only `store` runs).
    void changeAnnouncingSectionLayout(const std::function<void()> &store);

    // --- For the kinds made of cell slots (pack, custom)
    // The base fingerprint followed directly by the fingerprints of the cell
    // definitions, sorted case-insensitively and joined with "-".
    QString fingerprintWithCellDefinitions() const;
    // Whether the template records the paper it was made for (both used
    // sizes above 0), and whether `pageSize` is that paper to whole points
    // (halves rounded away from zero).
    bool hasUsedPageSize() const;
    bool matchesUsedPageSize(const QSizeF &pageSize) const;
};
