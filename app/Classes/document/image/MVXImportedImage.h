#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>
#include <set>

class QDebug;

// An import candidate: one file and the pages of it that the user chose, with
// the ICC profile assigned to each page that has none of its own. The file
// import fills it in; the document turns each chosen page into an image
// (MVXImage::insertImageInManagedObject). Pages are numbered from 0.
//
// A plain value: copies are independent. Made only through importWithURL.
class MVXImportedImage
{
public:
    // Page indexes in ascending order, each once.
    using IndexSet = std::set<quint32>;

    // The candidate for `url` (may be empty: such a candidate yields no image),
    // with no chosen pages and no assigned profiles.
    static MVXImportedImage importWithURL(const QUrl &url);

    const QUrl &url() const { return _url; }

    // The chosen pages; none while no choice has been made (the image creation
    // then takes page 0). Its size is the number of images the candidate yields.
    const std::optional<IndexSet> &indexSet() const { return _indexSet; }
    void setIndexSet(std::optional<IndexSet> indexSet) { _indexSet = std::move(indexSet); }

    // The profile path assigned to page `index`; empty when none was assigned
    // (the page keeps its embedded profile, or has none).
    QString profilePathForIndex(quint32 index) const { return _profilePaths.value(index); }
    // Assigns `path` to page `index`; an empty path removes the assignment.
    void assignProfilePathForIndex(const QString &path, quint32 index);

private:
    explicit MVXImportedImage(const QUrl &url) : _url(url) {}

    QUrl _url;
    std::optional<IndexSet> _indexSet;
    QHash<quint32, QString> _profilePaths;
};

// "MVXImportedImage(<url> <pages>)", the pages as "{0, 2}" or "none".
QDebug operator<<(QDebug debug, const MVXImportedImage &candidate);
