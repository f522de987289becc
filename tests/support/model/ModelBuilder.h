#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include "platform/UndoManager.h"

#include <QHash>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <memory>

class MVXCell;
class MVXDocument;
class MVXImage;
class MVXLayout;
class MVXPage;
class MVXSection;
// The height of roll paper.
inline constexpr double inf = std::numeric_limits<double>::infinity();

namespace store {
class ManagedObjectContext;
}

// Builds document models for tests: a context of the document model with an
// undo manager whose steps the test makes explicitly (inStep), and a document
// with pages, images and cells placed by hand.
//
// What the builder makes is the fixture, not the test: it registers no undo
// and leaves no queued notification behind (the default notification queue is
// flushed after each building call), so a test starts with an empty undo stack
// and counts only what it does itself. Image files are generated one-bit PNGs
// in a temporary folder that lives as long as the builder. GUI thread only.
class ModelBuilder
{
public:
    ModelBuilder();
    ~ModelBuilder();
    ModelBuilder(const ModelBuilder &) = delete;
    ModelBuilder &operator=(const ModelBuilder &) = delete;

    store::ManagedObjectContext &context() { return *_context; }
    // Groups by event off: a registration outside inStep is a step of its own.
    platform::UndoManager &undoManager() { return _undo; }
    // Runs `change` as one undo step.
    void inStep(const std::function<void()> &change);

    // The document, made on first use: it sets itself up (one section with
    // one page, A4 print info, the first layout template) and lays itself out.
    MVXDocument *document();
    // The document's first section.
    MVXSection *section();
    // The section's page at `index`, appending new pages up to it.
    MVXPage *page(qsizetype index = 0);

    // The document's page size (points; an infinite height is roll paper),
    // after which the document lays itself out again.
    void setPageSize(const QSizeF &size);
    void setPrintingMargins(const MVXEdgeInsets &margins);
    // A new layout of `kind` ("grid", "free", "freeGW", ...) with default
    // values becomes the section's layout; the document lays itself out again.
    MVXLayout *setLayoutKind(const QString &kind);
    // The same for a layout made from a layout dictionary ("kind" and its
    // settings, e.g. the "cellDefinitions" of a custom layout).
    MVXLayout *setLayout(const QVariantMap &values);
    // A copy of the layout template `identifier` ("grid_3x3", ...) becomes
    // the section's layout as one undo step, as when a user picks it;
    // nullptr, and nothing changed, when there is no such template.
    MVXLayout *useLayoutTemplate(const QString &identifier);

    // A new image of a generated PNG file of `pixels`, appended to the
    // section's images (no cell is made for it).
    MVXImage *addImage(const QSize &pixels);
    // The same for an image file the test wrote; nullptr when it is not readable.
    MVXImage *addImageFromFile(const QString &path);
    // A new cell on `page` with `frame`, `rotation` and the next z order,
    // showing `image` (nullptr: no image content) fitted into the frame
    // without turning or cropping, as a layout would place it.
    MVXCell *addCell(MVXPage *page, const QRectF &frame, MVXImage *image = nullptr, double rotation = 0);

    // A new image of a generated one-page PDF file of `points`, with a black
    // square in a corner, appended to the section's images.
    MVXImage *addPdfPage(const QSizeF &points);

    // The path of a white one-bit PNG file of `pixels` (no resolution of its
    // own beyond Qt's default), written on first use.
    QString imageFile(const QSize &pixels);

private:
    void build(const std::function<void()> &steps);

    QTemporaryDir _files;
    QHash<QString, QString> _imageFiles;
    platform::UndoManager _undo;
    std::unique_ptr<store::ManagedObjectContext> _context;
    MVXDocument *_document = nullptr;
};
