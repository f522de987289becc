#pragma once

#include <QGraphicsView>

// The scrolling canvas of a document window: a graphics view over the scene
// of the document's pages, on a grey desk. Its transform is the zoom; scene
// units are document points. It tells its controller when its size changes.
// GUI thread only.
class MVXDocumentScrollView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit MVXDocumentScrollView(QGraphicsScene *scene, QWidget *parent = nullptr);

    // Width of the vertical scroller, which is always shown.
    int verticalScrollerWidth() const;

signals:
    void frameResized();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
