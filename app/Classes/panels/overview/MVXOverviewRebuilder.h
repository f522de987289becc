#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MVXCollectionModelBase;
class MVXEditingCanvas;
class MVXPageNavigation;

// Builds the page overview's items from the canvas, on the GUI thread in
// slices: a rebuild takes the canvas's page count when it starts, then draws
// one page's picture per pass of the event loop, so the window keeps
// answering and the canvas is only used where it lives; the finished items go
// to the delivery. Rebuilds run one at a time: requests that arrive while a
// rebuild waits to start join it, and one that arrives while a rebuild runs
// makes one more start after it, so the last one to finish shows the
// document as it is. A page gone while a rebuild runs gets a null picture;
// the change that took it asks for another rebuild. A page unchanged since it
// was last drawn is not drawn again, and one unchanged since the document was
// saved shows the preview stored with it. Pictures in view come
// first: no page is drawn (drawing asks for the decodes of its pictures)
// while a picture shown on a canvas waits for its decode or is being decoded.
// GUI thread only.
class MVXOverviewRebuilder final : public QObject
{
    Q_OBJECT

public:
    using Items = std::vector<std::unique_ptr<MVXCollectionModelBase>>;
    using Delivery = std::function<void(Items items)>;

    explicit MVXOverviewRebuilder(Delivery deliver, QObject *parent = nullptr);
    ~MVXOverviewRebuilder() override;

    // The canvas whose pages are drawn (nullptr: none); the rebuild pending
    // or running for another one is dropped. The canvas may go first: the
    // rebuilds then end without delivering.
    void setCanvas(MVXEditingCanvas *canvas);

    // The pictures are drawn as large as fits into `size` (device-independent
    // pixels) on a screen of `devicePixelRatio`.
    void setPictureSize(const QSize &size, double devicePixelRatio);

    // Asks for a rebuild: one pending already takes the request in; the
    // first slice runs once control is back in the event loop.
    void request();
    // Drops the pending rebuild and the running one: nothing is delivered afterwards.
    void cancel();
    // No rebuild pending or running.
    bool isIdle() const { return !_running && !_pending; }

private:
    // One slice: starts the next rebuild when none runs, draws one page's
    // picture, delivers when all are drawn.
    void step();

    MVXEditingCanvas *_canvas = nullptr;
    // Goes with the canvas.
    QPointer<MVXPageNavigation> _canvasGuard;
    Delivery _deliver;
    QSize _pictureSize;
    double _devicePixelRatio = 1.0;
    QTimer _slices;
    // A rebuild waits to start.
    bool _pending = false;
    // The running rebuild: the page count it started with and the items drawn so far.
    std::optional<qsizetype> _running;
    Items _items;
};
