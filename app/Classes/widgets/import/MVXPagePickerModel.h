#pragma once

#include <QAbstractListModel>
#include <QSize>

#include <memory>

class MVXImportFile;
class MVXPageThumbnails;

// The pages of the file the page picker shows, one row each: the page's
// title (Qt::DisplayRole; outside text, to be shown as plain text) and its
// thumbnail (Qt::DecorationRole, a QImage; none until it has been made off
// the GUI thread, which the first request of the row starts). A row is only
// a number until the grid shows it, so a file claiming thousands of pages
// costs nothing for the pages nobody scrolls to. Pages can be selected, not
// dragged. GUI thread only.
class MVXPagePickerModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // Thumbnails fit into `thumbnailSize` (device-independent pixels) on a
    // screen of `devicePixelRatio`.
    MVXPagePickerModel(QSize thumbnailSize, qreal devicePixelRatio, QObject *parent = nullptr);
    ~MVXPagePickerModel() override;

    // Shows the pages of `file` (nullptr: none); the rows are reset and the
    // work for the previous file is cancelled.
    void setFile(std::shared_ptr<MVXImportFile> file);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::shared_ptr<MVXImportFile> _file;
    int _rows = 0;
    MVXPageThumbnails *_thumbnails = nullptr; // a child
};
