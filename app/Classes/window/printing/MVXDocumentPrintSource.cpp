/*
 * Serves a canvas's pages to a print operation: a print view for each page, its cut positions, and
 * a wait for its pictures. Lookups go through the canvas's controller for the page index, and a
 * missing canvas or page gives a null view, no extents or an empty list. Views are cached by index
 * in viewAt(), so the wait, the drawing and the later question about drawing failures share one
 * view as long as the page keeps its controller.
 */
#include "window/printing/MVXDocumentPrintSource.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/image/MVXImage.h"
#include "printing/operation/MVXPrintErrors.h"
#include "window/printing/MVXPagePrintView.h"
#include "window/printing/MVXPictureWait.h"

#include <QObject>

MVXDocumentPrintSource::MVXDocumentPrintSource(MVXMainDocumentViewController &canvas,
                                               std::chrono::milliseconds pictureTimeout)
    : _canvas(&canvas), _pictureTimeout(pictureTimeout)
{
}

MVXDocumentPrintSource::~MVXDocumentPrintSource() = default;

MVXPagePrintView *MVXDocumentPrintSource::viewAt(qsizetype index)
{
    MVXPageViewController *controller = _canvas ? _canvas->controllerForPageAtIndex(index) : nullptr;
    if (!controller) {
        // Without a controller the cached view has no page left to draw, so it is dropped instead
        // of being handed out later.
        _views.erase(index);
        return nullptr;
    }
    // For a new index this inserts an empty slot, which the check below then fills.
    auto &view = _views[index];
    // The canvas may hand a page index to another controller when it rebuilds its pages.
    if (!view || !view->isViewOf(*controller))
        view = std::make_unique<MVXPagePrintView>(*controller, _canvas->document(), _outputProfile);
    return view.get();
}

MVXViewIteratorProtocol *MVXDocumentPrintSource::viewForPageAtIndex(qsizetype index)
{
    return viewAt(index);
}

std::optional<QPair<double, double>> MVXDocumentPrintSource::imageAndCutsExtents(qsizetype index) const
{
    const MVXPageViewController *controller = _canvas ? _canvas->controllerForPageAtIndex(index) : nullptr;
    if (!controller)
        return std::nullopt;
    const MVXExtent extent = controller->cuts().imageAndCutsExtents();
    // Written as a negation so that a NaN length is turned away along with zero and negative ones.
    if (!(extent.length > 0.0))
        return std::nullopt;
    return QPair<double, double>(extent.start, extent.length);
}

// The member pointer picks automatic or manual cuts, so both share one lookup and one conversion
// to double. An empty list can mean no cuts or no such page.
QList<double> MVXDocumentPrintSource::positions(qsizetype index,
                                                QList<qint64> (MVXPageCutGuides::*cuts)() const) const
{
    const MVXPageViewController *controller = _canvas ? _canvas->controllerForPageAtIndex(index) : nullptr;
    QList<double> positions;
    if (controller)
        for (const qint64 position : (controller->cuts().*cuts)())
            positions << double(position);
    return positions;
}

QList<double> MVXDocumentPrintSource::cuttingPositions(qsizetype index) const
{
    return positions(index, &MVXPageCutGuides::automaticCuttingPositions);
}

QList<double> MVXDocumentPrintSource::manualCuttingPositions(qsizetype index) const
{
    return positions(index, &MVXPageCutGuides::manualCuttingPositions);
}

platform::Result<void> MVXDocumentPrintSource::waitUntilPageIsReady(qsizetype index)
{
    // The view is looked up again on each check, as the canvas may change the page's controller
    // during the wait. A page without a view reports nothing pending.
    const QStringList missing = MVXPictureWait::waitForNotifications(
        platform::NotificationCenter::defaultCenter(), MVXImageLoadedNotification,
        [this, index] {
            const MVXPagePrintView *view = viewAt(index);
            return view ? view->loadingPictures() : QList<MVXPictureWait::Pending>();
        },
        _pictureTimeout);
    if (missing.isEmpty())
        return {};
    return platform::Error{MVXPrintErrorDomain, 7,
                           QObject::tr("These pictures did not load in time: %1").arg(missing.join(QStringLiteral(", ")))};
}

platform::Result<void> MVXDocumentPrintSource::pageDrawingFailures(qsizetype index)
{
    // Looks in the cache without calling viewAt(), which could put a fresh view in place of the
    // one that was drawn and lose its failures. A page that has no cached view counts as having
    // none.
    const auto found = _views.find(index);
    if (found == _views.end())
        return {};
    return found->second->drawingFailures();
}
