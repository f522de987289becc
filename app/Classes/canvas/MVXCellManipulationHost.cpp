#include "canvas/MVXCellManipulationHost.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "editing/MVXCanvasSelection.h"
#include "views/MVXDocumentScrollView.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/overlay/MVXCellManipulationViewController.h"

#include "platform/NotificationCenter.h"

#include <QKeyEvent>

#include <utility>

namespace {

// The modifier that `key` itself holds down; none for any other key.
Qt::KeyboardModifier modifierHeldByKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

MVXCellManipulationHost::MVXCellManipulationHost(MVXMainDocumentViewController &canvas) : _canvas(canvas)
{
    const MVXCanvasEnvironment &environment = canvas.environment();
    platform::NotificationCenter &center = *environment.notificationCenter;
    _overlay = std::make_unique<MVXCellManipulationViewController>(this, canvas.operations(), center,
                                                                   *environment.scheduler, *environment.actions);
    MVXDocument *document = canvas.document();
    connect(&canvas.selection(), &MVXCanvasSelection::cellClicked, this, &MVXCellManipulationHost::cellClicked);
    connect(&canvas.selection(), &MVXCanvasSelection::changed, this, &MVXCellManipulationHost::selectionChanged);
    center.addObserver(this, MVXClosingDocumentNotification, document,
                       [this](const platform::Notification &) { _overlay->setCurrentCell(nullptr); });
    // The canvas announces its zoom in its own name; a zoom need not scroll
    // the view, so the scroll view's signals alone would leave the tools behind.
    center.addObserver(this, MVXDocumentViewZoomChangedNotification, &canvas,
                       [this](const platform::Notification &) { _overlay->repositionViews(); });
    if (MVXDocumentScrollView *scrollView = canvas.documentScrollView()) {
        connect(scrollView, &MVXDocumentScrollView::contentBoundsChanged, this,
                [this] { _overlay->repositionViews(); });
        connect(scrollView, &MVXDocumentScrollView::frameResized, this, [this] { _overlay->repositionViews(); });
    }
}

MVXCellManipulationHost::~MVXCellManipulationHost()
{
    _canvas.environment().notificationCenter->removeObserver(this);
    _overlay->setCurrentCell(nullptr);
}

void MVXCellManipulationHost::pagesPlaced()
{
    // Moved before the view has painted the new arrangement, the tools kept
    // part of the old page from being painted over on X11 (where a smaller
    // scene no longer reaches): they follow once the view has painted.
    MVXDocumentScrollView *view = _canvas.documentScrollView();
    if (!view || std::exchange(_followAfterPaint, true))
        return;
    connect(
        view, &MVXDocumentScrollView::painted, this,
        [this] {
            _followAfterPaint = false;
            _overlay->followCell();
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void MVXCellManipulationHost::cellClicked(MVXCell *cell)
{
    MVXCellViewController *controller = _canvas.controllerForCell(cell);
    if (!controller)
        return;
    _overlay->setCurrentCell(controller);
    _overlay->addToView(_canvas.documentScrollView());
    _overlay->showViews();
}

void MVXCellManipulationHost::selectionChanged()
{
    const MVXCellViewHost *cell = _overlay->currentCell();
    if (!cell || cell->isSelected())
        return;
    _overlay->setCurrentCell(nullptr);
    _overlay->removeFromSuperview();
}

// --- Keys

Qt::KeyboardModifiers MVXCellManipulationHost::modifiersAfter(const QKeyEvent &event)
{
    const Qt::KeyboardModifier own = modifierHeldByKey(event.key());
    // Platforms differ in whether a modifier key's own event already counts it.
    return event.type() == QEvent::KeyRelease ? event.modifiers() & ~own : event.modifiers() | own;
}

void MVXCellManipulationHost::modifierKeyEvent(const QKeyEvent &event)
{
    if (modifierHeldByKey(event.key()) != Qt::NoModifier)
        _overlay->flagsChanged(modifiersAfter(event));
}

void MVXCellManipulationHost::cellsMoveByKeys(bool moving)
{
    if (moving)
        _overlay->hideViews();
    else
        _overlay->showViews();
}

// --- MVXCellManipulationDelegate

MVXDocument *MVXCellManipulationHost::getDocument() const
{
    return _canvas.document();
}

QRectF MVXCellManipulationHost::overlayRectForCell(const MVXCellViewHost &host) const
{
    // The canvas's cell views have its cell controllers as their hosts.
    const auto *cell = qobject_cast<const MVXCellViewController *>(&host);
    const MVXCellContainerView *container = cell ? cell->view() : nullptr;
    const MVXDocumentScrollView *scrollView = _canvas.documentScrollView();
    if (!container || !scrollView)
        return QRectF();
    const QGraphicsItem *superview = container->parentItem();
    const QRectF box = cell->superviewFrame();
    const QRectF inScene = superview ? superview->mapRectToScene(box) : box;
    const QRectF inViewport = scrollView->viewportTransform().mapRect(inScene);
    return inViewport.translated(scrollView->viewport()->pos());
}

QRectF MVXCellManipulationHost::currentVisibleOverlayRect() const
{
    const MVXDocumentScrollView *scrollView = _canvas.documentScrollView();
    return scrollView ? QRectF(scrollView->viewport()->geometry()) : QRectF();
}
