#pragma once

#include <QScrollArea>
#include <QStringList>

class MVXDragDropScrollViewDelegate;

// A scroll area whose scroller style can be pinned, whose background can be
// left unpainted, whose wheel scrolling can be turned off, and which hands
// drag and drop to a delegate.
//
// Wheel events it does not scroll with go on to its parent: all of them while
// scrolling is off, and a gesture whose larger delta lies on an axis without
// a scroll bar (none shown, or shown as needed with nothing to scroll).
// GUI thread only.
class MVXConfigurableScrollView : public QScrollArea
{
    Q_OBJECT

public:
    // Both styles show scroll bars as needed here; the style is kept for
    // whoever asks.
    enum ScrollerStyle { Legacy = 0, Overlay = 1 };

    explicit MVXConfigurableScrollView(QWidget *parent = nullptr);

    ScrollerStyle scrollerStyle() const { return _scrollerStyle; }
    // Applies `style`, or the forced style when one is set.
    void setScrollerStyle(ScrollerStyle style);
    ScrollerStyle forcedScrollerStyle() const { return _forcedScrollerStyle; }
    bool isScrollerStyleForced() const { return _styleForced; }
    // Pins the style from the next setScrollerStyle() on.
    void setForcedScrollerStyle(ScrollerStyle style);

    // Whether the view and its viewport paint their background (yes at first).
    bool isOpaque() const { return _opaque; }
    void setOpaque(bool opaque);

    // Whether wheel events scroll the view (yes at first).
    bool scrollEnabled() const { return _scrollEnabled; }
    void setScrollEnabled(bool enabled) { _scrollEnabled = enabled; }

    // Takes drags of the types the delegate supports and hands them to it;
    // without a delegate (the default) every drag is refused. Not owned: it
    // outlives the view or is unset first.
    MVXDragDropScrollViewDelegate *dragDropDelegate() const { return _dragDropDelegate; }
    void setDragDropDelegate(MVXDragDropScrollViewDelegate *delegate);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool scrollsWith(const QPoint &delta) const;
    bool offersSupportedType(const QDropEvent &event) const;

    ScrollerStyle _scrollerStyle = Legacy;
    ScrollerStyle _forcedScrollerStyle = Legacy;
    bool _styleForced = false;
    bool _opaque = true;
    bool _scrollEnabled = true;
    MVXDragDropScrollViewDelegate *_dragDropDelegate = nullptr;
    QStringList _dragTypes;
    Qt::DropAction _enteredAction = Qt::IgnoreAction;
};
