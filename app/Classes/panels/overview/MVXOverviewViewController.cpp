/*
 * Shows a canvas's pages as tiles and keeps tiles, selection and status line in step with it.
 * Notifications lead to refreshOverview(), which sets the label at once and asks the rebuilder for
 * new tiles; these arrive later through the lambda given to it. Clicks go the other way, to the
 * page navigation, whose currentPageChanged signal brings the mark back through markPage(). The
 * stored canvas pointer is read through canvas(), which yields null once the navigation is gone.
 */
#include "panels/overview/MVXOverviewViewController.h"

#include "document/model/MVXDocument.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "editing/MVXEditingCanvas.h"
#include "editing/MVXPageNavigation.h"
#include "editing/MVXWindowActions.h"
#include "panels/overview/MVXOverviewRebuilder.h"
#include "widgets/collection/MVXCollectionModelBase.h"
#include "widgets/collection/MVXCollectionTile.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include "platform/NotificationCenter.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

MVXOverviewViewController::MVXOverviewViewController(const MVXPaletteServices &services, QWidget *parent)
    : QWidget(parent), _services(services)
{
    // The rebuilder is made before buildView() creates _collectionView. The lambda reads that
    // member only at a delivery, and none comes before a request.
    _rebuilder = new MVXOverviewRebuilder(
        [this](MVXOverviewRebuilder::Items items) {
            // Counted before the move below, after which the size of `items` can't be relied on.
            const qsizetype pages = qsizetype(items.size());
            _collectionView->setContent(std::move(items));
            // The new tiles are styled for the active page already; the selection starts afresh.
            const QModelIndex active = _collectionView->content().index(int(currentPage()));
            _collectionView->selectionModel()->select(active, QItemSelectionModel::ClearAndSelect);
            emit rebuilt(pages);
        },
        this);
    buildView();
}

MVXEditingCanvas *MVXOverviewViewController::canvas() const
{
    // _navigation becomes null when the canvas's navigation is destroyed, while _canvas would keep
    // its old address; a canvas that is gone therefore counts as none.
    return _navigation ? _canvas : nullptr;
}

void MVXOverviewViewController::setCanvas(MVXEditingCanvas *canvas)
{
    // The same canvas again leaves a running rebuild alone. If the old canvas is already
    // destroyed, canvas() is null, so a call with nullptr ends here as well.
    if (this->canvas() == canvas)
        return;
    _rebuilder->setCanvas(canvas);
    _services.notificationCenter->removeObserver(this);
    // Must come before _navigation is overwritten: the old object is needed to disconnect from it.
    if (_navigation)
        disconnect(_navigation, nullptr, this, nullptr);
    _canvas = canvas;
    _navigation = canvas ? &canvas->pageNavigation() : nullptr;
    _document = canvas ? canvas->document() : nullptr;
    observeDocument();
    // The tiles mark the canvas's current page from the first on.
    if (canvas)
        _collectionView->setActiveItem(currentPage());
}

MVXOverviewViewController::~MVXOverviewViewController() = default;

QImage MVXOverviewViewController::accordionImage() const
{
    // Two pages side by side.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    // With a pen 1 wide, the half-pixel offsets put the outlines on whole pixels: the first page
    // spans columns 0 to 6, the second 9 to 15, both rows 2 to 13.
    painter.drawRect(QRectF(0.5, 2.5, 6, 11));
    painter.drawRect(QRectF(9.5, 2.5, 6, 11));
    return image;
}

QString MVXOverviewViewController::accordionButtonTitle() const
{
    return tr("Page overview");
}

// Images and pages choose their plural separately, which gives translators four whole sentences.
// Zero takes the plural: 0 and 1 give "0 images on 1 page".
QString MVXOverviewViewController::statusText(quint64 images, quint64 pages)
{
    if (images == 1)
        return (pages == 1 ? tr("%1 image on %2 page") : tr("%1 image on %2 pages")).arg(images).arg(pages);
    return (pages == 1 ? tr("%1 images on %2 page") : tr("%1 images on %2 pages")).arg(images).arg(pages);
}

void MVXOverviewViewController::buildView()
{
    _collectionView = new MVXModelledCollectionView(this);
    _collectionView->setCollectionDelegate(this);
    _statusLabel = new QLabel(this);
    _statusLabel->setTextFormat(Qt::PlainText);
    _newPageButton = commandButton(MVXCommand::AddPage);
    _deletePageButton = commandButton(MVXCommand::DeletePage);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(_statusLabel, 1);
    bar->addWidget(_newPageButton);
    bar->addWidget(_deletePageButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_collectionView, 1);
    layout->addLayout(bar);
}

// Without window actions the button is hidden rather than left out, so the layout and the
// accessors have a button either way.
QToolButton *MVXOverviewViewController::commandButton(MVXCommand command)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (_services.actions)
        _services.actions->showOn(*button, command);
    else
        button->hide();
    return button;
}

// setCanvas() has removed the former registrations before this runs. Without a document nothing is
// connected, not even the page changes.
void MVXOverviewViewController::observeDocument()
{
    if (!_navigation || !_document)
        return;
    connect(_navigation, &MVXPageNavigation::currentPageChanged, this, &MVXOverviewViewController::markPage);
    platform::NotificationCenter &center = *_services.notificationCenter;
    const auto refresh = [this](const platform::Notification &) { refreshOverview(); };
    center.addObserver(this, MVXImageRefreshNotification, _document, refresh);
    center.addObserver(this, MVXOverviewRefreshNotification, _document, refresh);
    center.addObserver(this, MVXClosingDocumentNotification, _document,
                       [this](const platform::Notification &) { closingDocument(); });
}

void MVXOverviewViewController::closingDocument()
{
    // The canvas is about to go with its window: nothing more is drawn from
    // it, the tiles stay.
    setCanvas(nullptr);
}

void MVXOverviewViewController::refreshOverview()
{
    const MVXEditingCanvas *shown = canvas();
    if (!shown)
        return;
    // Size and screen ratio are read anew for each request. If a rebuild is running, its remaining
    // pages already take the new values, and the rebuild this request adds draws all pages with
    // them.
    _rebuilder->setPictureSize(_collectionView->tilePrototype().pictureRect.size(), devicePixelRatioF());
    _rebuilder->request();
    _statusLabel->setText(statusText(quint64(shown->getUsedImageCount()), quint64(shown->getPageCount())));
}

bool MVXOverviewViewController::isRebuilding() const
{
    return !_rebuilder->isIdle();
}

qsizetype MVXOverviewViewController::currentPage() const
{
    return _navigation ? _navigation->currentPage() : 0;
}

// Reached through the navigation's signal, so page changes made elsewhere move the mark just as
// clicks do. ClearAndSelect drops the former page's selection in the same step.
void MVXOverviewViewController::markPage(qsizetype index)
{
    const QModelIndex tile = _collectionView->content().index(int(index));
    _collectionView->selectionModel()->select(tile, QItemSelectionModel::ClearAndSelect);
    _collectionView->setActiveItem(index);
}

void MVXOverviewViewController::collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &, qsizetype index)
{
    // The tile is marked once the page is current (markPage).
    if (_navigation)
        _navigation->setCurrentPage(index);
}

void MVXOverviewViewController::collectionViewUpdateItemWithModel(MVXModelledCollectionView &,
                                                                  MVXCollectionTile &tile,
                                                                  const MVXCollectionModelBase &model)
{
    // The index counts from 0 and the caption from 1: the page at index 0 reads "1".
    tile.caption = QString::number(model.itemIndex() + 1);
}
