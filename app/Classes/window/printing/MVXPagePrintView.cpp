/*
 * Renders one page view to a print painter and brackets that work with a prepare and a restore
 * step. prepareView() saves the view's context and, given a profile, the document's output colour
 * space; restoreView() puts both back, so the two calls must come in pairs around the draws. The
 * page view is looked up anew in each call, and its loss is kept in a flag that drawingFailures()
 * turns into an error.
 */
#include "window/printing/MVXPagePrintView.h"

#include "canvas/MVXPageViewController.h"
#include "scene/MVXSubtreeRenderer.h"
#include "scene/MVXSubtreeWalk.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXDocument.h"
#include "printing/operation/MVXPrintErrors.h"
#include "views/MVXPageView.h"
#include "views/cells/MVXCellPrintRun.h"
#include "views/cells/MVXImageView.h"

#include <QObject>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QString pictureName(const MVXImage &image)
{
    return image.filename().isEmpty() ? image.URL().toString() : image.filename();
}

} // namespace

MVXPagePrintView::MVXPagePrintView(MVXPageViewController &controller, MVXDocument *document,
                                   const QByteArray &outputProfile)
    : _controller(&controller), _document(document), _outputProfile(outputProfile)
{
}

MVXPageView *MVXPagePrintView::pageView() const
{
    return _controller ? _controller->pageView() : nullptr;
}

QRectF MVXPagePrintView::bounds() const
{
    const auto *view = pageView();
    return view ? view->bounds() : QRectF();
}

MVXEdgeInsets MVXPagePrintView::contentInsets() const
{
    const auto *view = pageView();
    return view ? view->contentInsets() : MVXEdgeInsets{};
}

void MVXPagePrintView::prepareView()
{
    auto *view = pageView();
    // Starts each run afresh: a loss noted in an earlier run is forgotten, unless the view is
    // missing already.
    _lost = !view;
    if (!view)
        return;
    _restoreContext = view->prepareView();
    // Saves only once: a second call without restoreView() between would otherwise save the print
    // profile as the document's own colour space.
    if (_document && !_outputProfile.isEmpty() && !_documentColorSpace) {
        _documentColorSpace = _document->outputColorSpace();
        _document->setOutputColorSpace(_outputProfile);
    }
    MVXCellPrintRun::begin(*view);
    // The page's pictures are decoded anew for print: first the heap hands
    // back what the program freed before (a picture decoded whole for the
    // screen leaves glibc keeping its smaller blocks resident), so that a
    // print holds its pictures and bands and no more.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void MVXPagePrintView::restoreView()
{
    // The optional tells "nothing was replaced" from "the document's colour space was empty",
    // which is put back too. It needs no page view, so it also happens after the page has gone.
    if (_document && _documentColorSpace)
        _document->setOutputColorSpace(*_documentColorSpace);
    _documentColorSpace.reset();
    if (auto *view = pageView()) {
        MVXCellPrintRun::end(*view);
        view->restoreView(_restoreContext);
    }
    _restoreContext.reset();
}

void MVXPagePrintView::drawRect(QPainter &painter, const QRectF &)
{
    const MVXCanvasNode *view = pageView();
    if (!view) {
        _lost = true;
        return;
    }
    MVXRenderContext context;
    context.target = MVXRenderTarget::Print;
    MVXSubtreeRenderer::render(painter, *view, context);
}

platform::Result<void> MVXPagePrintView::drawingFailures() const
{
    const MVXCanvasNode *view = pageView();
    // A loss seen by one band fails the whole page, whatever the other bands drew.
    if (_lost || !view)
        return platform::Error{MVXPrintErrorDomain, 6, QObject::tr("The page was closed while it was printed.")};
    return MVXCellPrintRun::failures(*view);
}

QList<MVXPictureWait::Pending> MVXPagePrintView::loadingPictures() const
{
    QList<MVXPictureWait::Pending> loading;
    if (const MVXCanvasNode *view = pageView())
        forEachNodeInSubtree(*view, [&](const MVXCanvasNode &node) {
            // Cells without an image, and images no longer loading, are passed over. The image
            // itself is the sender to be observed.
            if (const auto *picture = qobject_cast<const MVXImageView *>(&node))
                if (const MVXImage *image = picture->image(); image && image->isLoading())
                    loading.append({image, pictureName(*image)});
        });
    return loading;
}
