#pragma once

#include "window/mediabrowser/MVXMediaSource.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <vector>

class MVXMediaObjectModel;
class MVXMediaSourceModel;
class QFileSystemWatcher;
class QTimer;
class QListView;
class QTreeView;

// The media browser of the document window: a source list of the user's
// picture folders (and any other sources it is given) above a grid of the
// thumbnails of the selected folder's images, which the user drags onto
// pages and cells. The first source is shown at start. The grid follows the
// files that arrive in the shown folder or leave it, keeping the selection.
//
// Each change of the grid's selection posts
// MVXImageBrowserObjectSelectedNotification with the document as sender,
// so that the image information pane shows the image. GUI thread.
class MVXMediaBrowserViewController final : public QWidget
{
    Q_OBJECT

public:
    explicit MVXMediaBrowserViewController(std::vector<std::unique_ptr<MVXMediaSource>> sources,
                                           QWidget *parent = nullptr);
    ~MVXMediaBrowserViewController() override;

    // The sender of the selection notification (not owned; nullptr: none).
    QObject *document() const { return _document; }
    void setDocument(QObject *document) { _document = document; }

    QTreeView *sourceList() const { return _sourceList; }
    QListView *imageGrid() const { return _imageGrid; }
    MVXMediaObjectModel *objects() const { return _objects; }

    // The shown folder changed on disk: the grid shows what it holds now.
    void refreshShownFolder();
    // The directories watched for that (the shown folder's, when it has one).
    QStringList watchedDirectories() const;

    // Posts the selection notification for `object` (nullptr: none selected).
    void objectViewControllerDidSelectObject(const MVXMediaObject *object);

    // The notification's user info for `object`: the properties of the first
    // image of its file under MVXMetaDictKey and its URL under MVXURLKey.
    // For a catalogue image, the file its metadata names under "path" when
    // that exists, else its own metadata. Empty (no user info) for none, and
    // when there is no URL or the file cannot be read as an image. Reads the
    // file's header.
    static QVariantMap selectionUserInfo(const MVXMediaObject *object);

private:
    void showSource(const QModelIndex &index);
    void selectionChanged();

    MVXMediaSourceModel *_sources;
    MVXMediaObjectModel *_objects;
    QTreeView *_sourceList;
    QListView *_imageGrid;
    QFileSystemWatcher *_folderWatcher;
    QTimer *_refreshSoon;
    QPersistentModelIndex _shownFolder;
    QPointer<QObject> _document;
};
