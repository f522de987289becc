#pragma once

#include "window/mediabrowser/MVXMediaSource.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

// The source list of the media browser: each source at the top, the folders
// inside it below, read when a node is first expanded (fetchMore), so a
// deep or looping tree costs nothing until the user walks it. Names are
// plain text. GUI thread.
class MVXMediaSourceModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit MVXMediaSourceModel(std::vector<std::unique_ptr<MVXMediaSource>> sources, QObject *parent = nullptr);
    ~MVXMediaSourceModel() override;

    // The images of the source or folder at `index`; none for an invalid index.
    QList<MVXMediaObject> objectsAt(const QModelIndex &index) const;
    // The directory on disk that holds them; empty when there is none.
    QString directoryAt(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Node;

    Node *nodeOf(const QModelIndex &index) const;
    const std::vector<std::unique_ptr<Node>> &childrenOf(const Node *node) const;

    std::vector<std::unique_ptr<MVXMediaSource>> _sources;
    std::vector<std::unique_ptr<Node>> _roots;
};
