#include "CellCanvas.h"

#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXNotificationWrapper.h"
#include "editing/MVXCanvasSelection.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"

#include "document/model/MVXPage.h"

#include "platform/NotificationQueue.h"

#include <QCoreApplication>
#include <QEvent>

CellCanvas::CellCanvas()
{
    model.setLayoutKind(QStringLiteral("free"));
}

CellCanvas::~CellCanvas()
{
    // Cell controllers a page let go wait for the event loop; they end here,
    // while the services they use still exist, not in the next test.
    resetCanvas();
}

MVXMainDocumentViewController &CellCanvas::canvas()
{
    if (!_canvas) {
        _canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
        settle();
    }
    return *_canvas;
}

void CellCanvas::resetCanvas()
{
    settle();
    _canvas.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

MVXPageViewController &CellCanvas::page(qsizetype index)
{
    return *canvas().controllerForPageAtIndex(index);
}

MVXCell *CellCanvas::addCell(const QRectF &frame, MVXImage *image, double rotation, qsizetype page)
{
    MVXPage *target = model.page(page);
    // A page made by hand is not announced: the canvas takes it in now.
    if (!canvas().controllerForPageAtIndex(page))
        canvas().refreshView();
    this->page(page).cells().load();
    // As a layout rebuild does, the page announces its new cell once the
    // cell has its picture.
    MVXNotificationWrapper::instance()->setDelayNotifications(true);
    MVXCell *cell = model.addCell(target, frame, image, rotation);
    MVXNotificationWrapper::instance()->setDelayNotifications(false);
    settle();
    return cell;
}

MVXCellViewController *CellCanvas::controllerFor(const MVXCell *cell, qsizetype index)
{
    return page(index).cells().controllerForCell(cell);
}

QString CellCanvas::selectionState(const QHash<const MVXCell *, QString> &names)
{
    const MVXCanvasSelection &selection = canvas().selection();
    QStringList selected;
    for (const MVXCell *cell : selection.cells())
        selected << names.value(cell, QStringLiteral("?"));
    selected.sort();
    return selected.join(QString()) + QLatin1Char('|') + names.value(selection.currentCell());
}

void CellCanvas::settle()
{
    for (int round = 0; round < 4; ++round) {
        services.scheduler.flush();
        platform::NotificationQueue::defaultQueue().flush();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void CellCanvas::showAtFirstPage(int width)
{
    MVXMainDocumentViewController &shown = canvas();
    shown.view()->resize(width, 900 + shown.navigationBar()->sizeHint().height());
    shown.view()->show();
    shown.zoom().setLevel(100);
    shown.pageNavigation().scrollToPage(0);
    shown.documentScrollView()->viewport()->grab();
}
