/*
 * Presents the media sources as a one-column tree whose indexes carry a pointer to a Node. A node
 * pairs a source with a folder key, which is all that objectsAt() and directoryAt() need to pass
 * the question on to the source. Top nodes are made in the constructor, deeper ones by
 * fetchMore(). Nodes are added but not removed, so the pointers held by indexes stay good as long
 * as the model lives.
 */
#include "window/mediabrowser/MVXMediaSourceModel.h"

#include <QTextDocument>

struct MVXMediaSourceModel::Node
{
    // Not owned; _sources keeps it alive.
    const MVXMediaSource *source = nullptr;
    MVXMediaFolder folder; // an empty key: the source's top
    Node *parent = nullptr;
    // The position among its siblings, in the parent's children or in _roots. parent() builds
    // indexes from it, so it must match the real position.
    int row = 0;
    bool fetched = false;
    // Held by pointer, so that a growing vector does not move nodes that indexes refer to.
    std::vector<std::unique_ptr<Node>> children;
};

MVXMediaSourceModel::MVXMediaSourceModel(std::vector<std::unique_ptr<MVXMediaSource>> sources, QObject *parent)
    : QAbstractItemModel(parent), _sources(std::move(sources))
{
    for (const std::unique_ptr<MVXMediaSource> &source : _sources) {
        auto root = std::make_unique<Node>();
        root->source = source.get();
        root->folder.name = source->name();
        root->row = int(_roots.size());
        _roots.push_back(std::move(root));
    }
}

// Defined here because deleting the nodes needs the complete Node type.
MVXMediaSourceModel::~MVXMediaSourceModel() = default;

MVXMediaSourceModel::Node *MVXMediaSourceModel::nodeOf(const QModelIndex &index) const
{
    // The null node stands for the invisible root above the sources. The index must be one of this
    // model's, as its pointer is used unchecked.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<MVXMediaSourceModel::Node>> &MVXMediaSourceModel::childrenOf(const Node *node) const
{
    return node ? node->children : _roots;
}

QList<MVXMediaObject> MVXMediaSourceModel::objectsAt(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node ? node->source->objects(node->folder.key) : QList<MVXMediaObject>();
}

QString MVXMediaSourceModel::directoryAt(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node ? node->source->directoryOf(node->folder.key) : QString();
}

QModelIndex MVXMediaSourceModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, childrenOf(nodeOf(parent))[size_t(row)].get());
}

QModelIndex MVXMediaSourceModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    if (!node || !node->parent)
        return {};
    return createIndex(node->parent->row, 0, node->parent);
}

int MVXMediaSourceModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(childrenOf(nodeOf(parent)).size());
}

int MVXMediaSourceModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant MVXMediaSourceModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole)
        return node->folder.name;
    // A tool tip that looks like markup is shown as markup: give it as
    // markup that shows the name as it is.
    if (role == Qt::ToolTipRole)
        return Qt::convertFromPlainText(node->folder.name);
    return {};
}

bool MVXMediaSourceModel::hasChildren(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    if (parent.column() > 0)
        return false;
    // Until a folder is read, it may hold folders: the view offers to expand it.
    return node ? !node->fetched || !node->children.empty() : !_roots.empty();
}

bool MVXMediaSourceModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    return node && !node->fetched;
}

void MVXMediaSourceModel::fetchMore(const QModelIndex &parent)
{
    Node *node = nodeOf(parent);
    if (!node || node->fetched)
        return;
    // Set before reading, so that the folder is read once, even if it turns out empty.
    node->fetched = true;
    const QList<MVXMediaFolder> folders = node->source->folders(node->folder.key);
    // Zero rows cannot be announced: the last row would be -1.
    if (folders.isEmpty()) {
        // The expansion mark goes away.
        emit dataChanged(parent, parent);
        return;
    }
    // An unread node has no children yet, so the new ones start at row 0; three folders take rows
    // 0 to 2.
    beginInsertRows(parent, 0, int(folders.size()) - 1);
    for (const MVXMediaFolder &folder : folders) {
        auto child = std::make_unique<Node>();
        child->source = node->source;
        child->folder = folder;
        child->parent = node;
        child->row = int(node->children.size());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}
