#include "window/mediabrowser/MVXMediaBrowserViewController.h"

#include "document/image/MVXImageSource.h"
#include "editing/MVXMediaBrowserNotifications.h"
#include "views/MVXFileDragHelpers.h"
#include "window/mediabrowser/MVXMediaObjectModel.h"
#include "window/mediabrowser/MVXMediaSourceModel.h"

#include "platform/NotificationCenter.h"

#include <QListView>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The properties of the first image of the file at `url`; empty when it
// cannot be read.
QVariantMap firstImageProperties(const QUrl &url)
{
    auto source = MVXImageSource::sourceWithURL(url);
    return source ? (*source)->propertiesAtIndex(0) : QVariantMap();
}

QVariantMap userInfo(const QVariantMap &properties, const QUrl &url)
{
    if (properties.isEmpty() || !url.isValid())
        return {};
    return {{MVXMetaDictKey, properties}, {MVXURLKey, url}};
}

} // namespace

MVXMediaBrowserViewController::MVXMediaBrowserViewController(std::vector<std::unique_ptr<MVXMediaSource>> sources,
                                                             QWidget *parent)
    : QWidget(parent),
      _sources(new MVXMediaSourceModel(std::move(sources), this)),
      _objects(new MVXMediaObjectModel(this)),
      _sourceList(new QTreeView),
      _imageGrid(new QListView)
{
    setObjectName(QStringLiteral("mediaBrowser"));
    _sourceList->setModel(_sources);
    _sourceList->setHeaderHidden(true);
    _sourceList->setSelectionMode(QAbstractItemView::SingleSelection);

    const int side = MVXMediaObjectModel::kThumbnailSize;
    _imageGrid->setModel(_objects);
    _imageGrid->setViewMode(QListView::IconMode);
    _imageGrid->setIconSize(QSize(side, side));
    _imageGrid->setGridSize(QSize(side + 16, side + 2 * fontMetrics().height()));
    _imageGrid->setResizeMode(QListView::Adjust);
    _imageGrid->setMovement(QListView::Static);
    _imageGrid->setUniformItemSizes(true);
    _imageGrid->setTextElideMode(Qt::ElideMiddle);
    _imageGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _imageGrid->setDragDropMode(QAbstractItemView::DragOnly);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(_sourceList);
    splitter->addWidget(_imageGrid);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(_sourceList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { showSource(current); });
    connect(_imageGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MVXMediaBrowserViewController::selectionChanged);
    _sourceList->setCurrentIndex(_sources->index(0, 0));
}

MVXMediaBrowserViewController::~MVXMediaBrowserViewController() = default;

void MVXMediaBrowserViewController::showSource(const QModelIndex &index)
{
    _objects->setObjects(_sources->objectsAt(index));
    objectViewControllerDidSelectObject(nullptr);
}

void MVXMediaBrowserViewController::selectionChanged()
{
    const QItemSelectionModel *selection = _imageGrid->selectionModel();
    const QModelIndexList selected = selection->selectedIndexes();
    const QModelIndex current = _imageGrid->currentIndex();
    const QModelIndex shown = selection->isSelected(current) ? current
                              : selected.size() == 1       ? selected.first()
                                                           : QModelIndex();
    objectViewControllerDidSelectObject(_objects->objectAt(shown));
}

void MVXMediaBrowserViewController::objectViewControllerDidSelectObject(const MVXMediaObject *object)
{
    platform::NotificationCenter::defaultCenter().post(MVXImageBrowserObjectSelectedNotification, _document,
                                                       selectionUserInfo(object));
}

QVariantMap MVXMediaBrowserViewController::selectionUserInfo(const MVXMediaObject *object)
{
    if (!object)
        return {};
    if (object->metadata.isEmpty())
        return userInfo(firstImageProperties(object->url), object->url);
    const QString path = object->metadata.value(QStringLiteral("path")).toString();
    if (MVXIsExistingFile(path))
        return userInfo(firstImageProperties(QUrl::fromLocalFile(path)), object->url);
    return userInfo(object->metadata, object->url);
}
