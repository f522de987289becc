#pragma once

#include "printing/bands/MVXViewIteratorProtocol.h"
#include "window/printing/MVXPictureWait.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <atomic>
#include <optional>

class MVXPageView;
class MVXDocument;
class MVXPageViewController;

// One page of a document as a print run draws it: the page view and
// everything on it, in print colours, without the editing aids (which are
// hidden between prepareView() and restoreView()). With an output profile,
// pictures and colours are colour managed into it between the two calls (it
// stands in for the document's output colour space, which comes back after).
// The page controller stays the canvas's; if it goes while a run draws, the
// page draws nothing and drawingFailures() says so. GUI thread only, but
// drawRect(), which the thread pool also calls while the GUI thread waits.
class MVXPagePrintView final : public MVXViewIteratorProtocol
{
public:
    // `document` (the page's) only with an `outputProfile` (ICC data).
    explicit MVXPagePrintView(MVXPageViewController &controller, MVXDocument *document = nullptr,
                              const QByteArray &outputProfile = {});

    QRectF bounds() const override;
    MVXEdgeInsets contentInsets() const override;
    // Also starts a print run of the page's pictures: what earlier runs
    // cached or could not make is forgotten.
    void prepareView() override;
    // Also frees the copies the run's pictures made for print.
    void restoreView() override;
    void drawRect(QPainter &painter, const QRectF &rect) override;
    // The page's views guard what they keep for print.
    bool drawsSideBySide() const override { return true; }

    // An error naming each picture of the page that could not be drawn since
    // prepareView(), or the page when it went away.
    platform::Result<void> drawingFailures() const;
    // The pictures of the page still loading, with their file names.
    QList<MVXPictureWait::Pending> loadingPictures() const;
    bool isViewOf(const MVXPageViewController &controller) const { return _controller == &controller; }

private:
    MVXPageView *pageView() const;

    QPointer<MVXPageViewController> _controller;
    QPointer<MVXDocument> _document;
    QByteArray _outputProfile;
    // The document's own output colour space while the profile stands in.
    std::optional<QByteArray> _documentColorSpace;
    std::optional<bool> _restoreContext;
    // Also set by draws on the thread pool.
    std::atomic<bool> _lost = false;
};
