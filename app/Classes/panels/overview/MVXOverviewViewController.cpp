#include "panels/overview/MVXOverviewViewController.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXWindowActions.h"
#include "widgets/collection/MVXCollectionModelBase.h"
#include "widgets/collection/MVXCollectionTile.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "panels/overview/MVXOverviewRebuilder.h"

#include "platform/NotificationCenter.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

MVXOverviewViewController::MVXOverviewViewController(MVXMainDocumentViewController &canvas, QWidget *parent)
    : QWidget(parent), _canvas(&canvas), _document(canvas.document())
{
    _rebuilder = new MVXOverviewRebuilder(
        canvas,
        [this](MVXOverviewRebuilder::Items items) {
            const qsizetype pages = qsizetype(items.size());
            _collectionView->setContent(std::move(items));
            // The new tiles are styled for the active page already; the selection starts afresh.
            const QModelIndex active = _collectionView->content().index(int(currentPage()));
            _collectionView->selectionModel()->select(active, QItemSelectionModel::ClearAndSelect);
            emit rebuilt(pages);
        },
        this);
    buildView();
    observeDocument();
}

MVXOverviewViewController::~MVXOverviewViewController() = default;

QImage MVXOverviewViewController::accordionImage() const
{
    // Two pages side by side.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0.5, 2.5, 6, 11));
    painter.drawRect(QRectF(9.5, 2.5, 6, 11));
    return image;
}

QString MVXOverviewViewController::accordionButtonTitle() const
{
    return tr("Page overview");
}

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
    // The first tiles already mark the canvas's current page.
    _collectionView->setActiveItem(currentPage());
}

QToolButton *MVXOverviewViewController::commandButton(MVXCommand command)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    _canvas->environment().actions->showOn(*button, command);
    return button;
}

void MVXOverviewViewController::observeDocument()
{
    if (!_document)
        return;
    connect(&_canvas->pageNavigation(), &MVXCanvasPageNavigation::currentPageChanged, this,
            &MVXOverviewViewController::markPage);
    platform::NotificationCenter &center = *_canvas->environment().notificationCenter;
    const auto refresh = [this](const platform::Notification &) { refreshOverview(); };
    center.addObserver(this, MVXImageRefreshNotification, _document, refresh);
    center.addObserver(this, MVXOverviewRefreshNotification, _document, refresh);
    center.addObserver(this, MVXClosingDocumentNotification, _document,
                       [this](const platform::Notification &) { closingDocument(); });
}

void MVXOverviewViewController::closingDocument()
{
    // The canvas is about to go with its window: nothing more is drawn from it.
    _rebuilder->cancel();
    if (_canvas) {
        _canvas->environment().notificationCenter->removeObserver(this);
        disconnect(&_canvas->pageNavigation(), nullptr, this, nullptr);
    }
    _canvas = nullptr;
}

void MVXOverviewViewController::refreshOverview()
{
    if (!_canvas)
        return;
    _rebuilder->setPictureSize(_collectionView->tilePrototype().pictureRect.size(), devicePixelRatioF());
    _rebuilder->request();
    _statusLabel->setText(statusText(quint64(_canvas->getUsedImageCount()), quint64(_canvas->getPageCount())));
}

bool MVXOverviewViewController::isRebuilding() const
{
    return !_rebuilder->isIdle();
}

qsizetype MVXOverviewViewController::currentPage() const
{
    return _canvas ? _canvas->pageNavigation().currentPage() : 0;
}

void MVXOverviewViewController::markPage(qsizetype index)
{
    const QModelIndex tile = _collectionView->content().index(int(index));
    _collectionView->selectionModel()->select(tile, QItemSelectionModel::ClearAndSelect);
    _collectionView->setActiveItem(index);
}

void MVXOverviewViewController::collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &, qsizetype index)
{
    // The tile is marked once the page is current (markPage).
    if (_canvas)
        _canvas->pageNavigation().setCurrentPage(index);
}

void MVXOverviewViewController::collectionViewUpdateItemWithModel(MVXModelledCollectionView &,
                                                                  MVXCollectionTile &tile,
                                                                  const MVXCollectionModelBase &model)
{
    tile.caption = QString::number(model.itemIndex() + 1);
}
