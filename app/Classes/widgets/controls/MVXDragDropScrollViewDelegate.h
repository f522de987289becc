#pragma once

#include <QStringList>
#include <Qt>

class MVXConfigurableScrollView;
class QDropEvent;

// What an MVXConfigurableScrollView asks about drags over it. The scroll view
// calls these only for drags that carry one of the supported types, on the
// GUI thread; the event is the scroll view's drag event (its mime data, the
// actions the source offers, the position).
class MVXDragDropScrollViewDelegate
{
public:
    virtual ~MVXDragDropScrollViewDelegate() = default;

    // The MIME types (formats of QMimeData) of the drags the view takes.
    virtual QStringList scrollViewSupportedDragTypes(const MVXConfigurableScrollView &scrollView) = 0;
    // The action a drop would have; Qt::IgnoreAction refuses the drag.
    virtual Qt::DropAction scrollViewDraggingEntered(MVXConfigurableScrollView &scrollView,
                                                     const QDropEvent &drag) = 0;
    virtual bool scrollViewPrepareForDragOperation(MVXConfigurableScrollView &scrollView, const QDropEvent &drag) = 0;
    // Takes the dropped data; false refuses the drop.
    virtual bool scrollViewPerformDragOperation(MVXConfigurableScrollView &scrollView, const QDropEvent &drag) = 0;
    virtual void scrollViewDraggingExited(MVXConfigurableScrollView &scrollView) = 0;
    // After a drop that scrollViewPerformDragOperation took.
    virtual void scrollViewConcludeDragOperation(MVXConfigurableScrollView &scrollView, const QDropEvent &drag) = 0;
};
