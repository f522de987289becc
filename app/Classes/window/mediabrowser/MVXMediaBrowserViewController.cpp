/*
 * Joins a source list, an image grid and a file watcher into one browser pane. Choosing a source
 * or folder runs showSource(), which moves the watch to its directory and hands its images to the
 * object model behind the grid. Directory and file changes meet in one timer, whose timeout
 * re-reads the shown folder and restores the selection by URL. When the model reports its
 * thumbnails complete, the individual file watches are set anew. Selection changes in the grid end
 * in a notification whose user info is built from the image's file or its catalogue metadata.
 */
#include "window/mediabrowser/MVXMediaBrowserViewController.h"

#include "document/image/MVXImageSource.h"
#include "editing/MVXMediaBrowserNotifications.h"
#include "views/MVXFileDragHelpers.h"
#include "window/mediabrowser/MVXMediaObjectModel.h"
#include "window/mediabrowser/MVXMediaSourceModel.h"

#include "platform/NotificationCenter.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QListView>
#include <QSet>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The properties of the first image of the file at `url`; empty when it
// cannot be read.
QVariantMap firstImageProperties(const QUrl &url)
{
    auto source = MVXImageSource::sourceWithURL(url);
    // The result is tested before it is dereferenced: a file that cannot be opened gives an empty
    // map, which userInfo() turns into no user info at all.
    return source ? (*source)->propertiesAtIndex(0) : QVariantMap();
}

QVariantMap userInfo(const QVariantMap &properties, const QUrl &url)
{
    // Both values or neither, so that a receiver never finds a URL without properties.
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
      _imageGrid(new QListView),
      _folderWatcher(new QFileSystemWatcher(this)),
      _refreshSoon(new QTimer(this))
{
    setObjectName(QStringLiteral("mediaBrowser"));
    _sourceList->setModel(_sources);
    _sourceList->setHeaderHidden(true);
    _sourceList->setSelectionMode(QAbstractItemView::SingleSelection);

    const int side = MVXMediaObjectModel::kThumbnailSize;
    _imageGrid->setModel(_objects);
    _imageGrid->setViewMode(QListView::IconMode);
    _imageGrid->setIconSize(QSize(side, side));
    // The cell leaves 16 pixels beside the thumbnail and two text lines below its height: with a
    // 96 pixel side and a font 15 pixels high, 112 by 126.
    _imageGrid->setGridSize(QSize(side + 16, side + 2 * fontMetrics().height()));
    _imageGrid->setResizeMode(QListView::Adjust);
    _imageGrid->setMovement(QListView::Static);
    _imageGrid->setUniformItemSizes(true);
    _imageGrid->setTextElideMode(Qt::ElideMiddle);
    _imageGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _imageGrid->setDragDropMode(QAbstractItemView::DragOnly);

    // The list and the grid were made without a parent; addWidget() gives them to the splitter,
    // and the layout gives the splitter to this widget.
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(_sourceList);
    splitter->addWidget(_imageGrid);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // Once the changes have settled: a copy writes its file many times.
    _refreshSoon->setSingleShot(true);
    // Each further change restarts the timer: changes at 0, 200 and 400 ms lead to a single
    // refresh at 700 ms.
    _refreshSoon->setInterval(300);
    connect(_refreshSoon, &QTimer::timeout, this, &MVXMediaBrowserViewController::refreshShownFolder);
    connect(_folderWatcher, &QFileSystemWatcher::directoryChanged, _refreshSoon, qOverload<>(&QTimer::start));
    // A file still being written when it was listed (its thumbnail did not
    // decode, or shows part of the picture) is shown again once it is whole:
    // such files, and those changed a moment ago, are watched themselves.
    connect(_folderWatcher, &QFileSystemWatcher::fileChanged, _refreshSoon, qOverload<>(&QTimer::start));
    connect(_objects, &MVXMediaObjectModel::thumbnailsCompleted, this, [this] {
        if (const QStringList files = _folderWatcher->files(); !files.isEmpty())
            _folderWatcher->removePaths(files);
        // A source without a directory is not followed, so its files are not watched either.
        if (watchedDirectories().isEmpty())
            return;
        // Files written in the last ten seconds count as unsettled: if the thumbnails complete at
        // 12:00:12, one modified at 12:00:05 is watched and one modified at 12:00:01 is not,
        // unless it failed to decode.
        const QStringList unsettled = _objects->unsettledFiles(QDateTime::currentDateTime().addSecs(-10));
        if (!unsettled.isEmpty())
            _folderWatcher->addPaths(unsettled);
    });
    // The setModel() calls above created these selection models. Setting another model later would
    // replace them and leave these connections behind.
    connect(_sourceList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { showSource(current); });
    connect(_imageGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MVXMediaBrowserViewController::selectionChanged);
    // Done after the connections, so that the first source is shown through showSource().
    _sourceList->setCurrentIndex(_sources->index(0, 0));
}

MVXMediaBrowserViewController::~MVXMediaBrowserViewController() = default;

void MVXMediaBrowserViewController::showSource(const QModelIndex &index)
{
    _shownFolder = index;
    // The test for an empty list matters because QFileSystemWatcher warns when asked to remove no
    // paths.
    if (const QStringList watched = _folderWatcher->directories() + _folderWatcher->files(); !watched.isEmpty())
        _folderWatcher->removePaths(watched);
    // The new directory is watched before setObjects(), which may emit thumbnailsCompleted()
    // before it returns; that handler looks at the watched directories.
    if (const QString directory = _sources->directoryAt(index); !directory.isEmpty())
        _folderWatcher->addPath(directory);
    _objects->setObjects(_sources->objectsAt(index));
    // Resetting the model clears the grid's selection without a selectionChanged signal, so the
    // empty selection is announced here.
    objectViewControllerDidSelectObject(nullptr);
}

QStringList MVXMediaBrowserViewController::watchedDirectories() const
{
    return _folderWatcher->directories();
}

void MVXMediaBrowserViewController::refreshShownFolder()
{
    QList<MVXMediaObject> objects = _sources->objectsAt(_shownFolder);
    // Resetting an unchanged grid would lose the selection and scroll position for nothing.
    if (_objects->showsFiles(objects))
        return;
    // Rows may shift when files come or go, so the selection is remembered by URL, and before
    // setObjects() replaces the list and invalidates the indexes.
    QList<QUrl> before;
    for (const MVXMediaObject &object : _objects->objects())
        before << object.url;
    QSet<QUrl> selected;
    for (const QModelIndex &index : _imageGrid->selectionModel()->selectedIndexes())
        selected.insert(before.value(index.row()));
    const QUrl current = before.value(_imageGrid->currentIndex().row());
    _objects->setObjects(std::move(objects));
    QItemSelection kept;
    for (int row = 0; row < _objects->rowCount(); ++row) {
        const QUrl url = _objects->objects().at(row).url;
        const QModelIndex index = _objects->index(row);
        // NoUpdate moves the current item without selecting it. It is restored before the
        // selection, because selectionChanged() prefers the current item when it decides which
        // image to announce.
        if (url == current)
            _imageGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        if (selected.contains(url))
            kept.select(index, index);
    }
    _imageGrid->selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
}

void MVXMediaBrowserViewController::selectionChanged()
{
    const QItemSelectionModel *selection = _imageGrid->selectionModel();
    const QModelIndexList selected = selection->selectedIndexes();
    const QModelIndex current = _imageGrid->currentIndex();
    // With three images selected, deselecting the current one leaves two and no clear choice, so
    // none is announced. With two selected, the one left over is announced.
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
    // The metadata decides here, not the kind: a catalogue item without any is read from its URL
    // like a file.
    if (object->metadata.isEmpty())
        return userInfo(firstImageProperties(object->url), object->url);
    const QString path = object->metadata.value(QStringLiteral("path")).toString();
    // The properties come from the file under "path", while the URL sent stays the object's own;
    // without a valid one the result is empty even if that file exists.
    if (MVXIsExistingFile(path))
        return userInfo(firstImageProperties(QUrl::fromLocalFile(path)), object->url);
    return userInfo(object->metadata, object->url);
}
