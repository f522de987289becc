#pragma once

#include "window/mediabrowser/MVXMediaSource.h"

#include <QColor>
#include <QImage>
#include <QString>

// A solid picture of `size` in `colour`, saved at `path` (the format from
// its extension); the path.
inline QString writePicture(const QString &path, QColor colour, QSize size = QSize(60, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// A photo catalogue as a source: one folder of the catalogue images it is
// given, at its top.
class CatalogueSource final : public MVXMediaSource
{
public:
    explicit CatalogueSource(QList<MVXMediaObject> images) : _images(std::move(images)) {}

    static MVXMediaObject image(const QString &identifier, const QString &path)
    {
        return {MVXMediaObject::Kind::CatalogueItem,
                identifier,
                QUrl(QStringLiteral("lightroom://catalogue/") + identifier),
                {{"path", path}, {"title", identifier}},
                {{"idGlobal", identifier}},
                {}};
    }

    QString name() const override { return QStringLiteral("Catalogue"); }
    QList<MVXMediaFolder> folders(const QString &) const override { return {}; }
    QList<MVXMediaObject> objects(const QString &folder) const override
    {
        return folder.isEmpty() ? _images : QList<MVXMediaObject>();
    }

private:
    QList<MVXMediaObject> _images;
};
