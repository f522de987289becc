#pragma once

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

// One paper size a printer can print on: a sheet from the page-size table, a
// roll of a given width (unbounded height), or a size the user entered.
// Lengths are millimetres; every field may be absent.
//
// width, height and isRegionDefault are fixed by the factory that made the
// object. The other fields may be read and written from any thread: each
// access takes the whole value under the object's guard.
class MVXPageSize
{
public:
    // A page size with every field absent.
    MVXPageSize() = default;
    Q_DISABLE_COPY_MOVE(MVXPageSize)

    // A4 in points: the page size of a new document.
    static QSizeF defaultPointSize();

    // One entry of the page-size table. Keys: "name", "width", "height" (left
    // out for rolls), "region", "default", "id", "GARO", "CPCA" (hexadecimal
    // text), "IVEC" and the "IVEC_..." values. Keys the entry lacks, and
    // values of the wrong kind, leave their field absent.
    static std::unique_ptr<MVXPageSize> initWithDictionary(const QVariantMap &entry);
    // A roll `widthMm` wide, in region "custom" or "roll", named after its
    // width in centimetres and inches.
    static std::unique_ptr<MVXPageSize> initWithRollWidthCustom(double widthMm, bool custom);
    // A sheet the user entered, in region "custom", named after its size in centimetres.
    static std::unique_ptr<MVXPageSize> initWithCustomSize(const QSizeF &sizeMm);

    std::optional<double> width() const { return _width; }
    std::optional<double> height() const { return _height; }
    std::optional<bool> isRegionDefault() const { return _isRegionDefault; }

    // The size in single precision, as the table holds it: an absent width is
    // 0, an absent height +infinity; an infinite height stays infinite in
    // every unit.
    QSizeF sizeInMillimeters() const;
    QSizeF sizeInCentimeters() const;
    QSizeF sizeInInches() const;
    QSizeF sizeInPoints() const;
    // A roll: the height is absent or infinite.
    bool isUnbounded() const;

    // Same region (both present) and the same size in whole tenths of points;
    // rolls compare by width. An object always equals itself.
    bool isEqual(const MVXPageSize &other) const;
    // Equal page sizes hash alike; the region plays no part.
    qint64 hash() const;
    QString description() const;

    QString name() const;
    void setName(const QString &name);
    // A region of the page-size table, "roll" or "custom"; null when absent.
    QString region() const;
    void setRegion(const QString &region);
    std::optional<int> pageID() const;
    void setPageID(std::optional<int> pageID);
    std::optional<quint32> cpcaID() const;
    void setCpcaID(std::optional<quint32> cpcaID);
    QString garoID() const;
    void setGaroID(const QString &garoID);
    // Values for the IVEC printer language under the "IVEC_..." keys.
    QVariantMap ivecPageSizeDict() const;
    void setIvecPageSizeDict(const QVariantMap &dict);

private:
    const std::optional<double> _width{};
    const std::optional<double> _height{};
    const std::optional<bool> _isRegionDefault{};

    MVXPageSize(std::optional<double> width, std::optional<double> height, std::optional<bool> isRegionDefault);

    // Guards the fields below it.
    mutable std::mutex _guard;
    QString _name;
    QString _region;
    std::optional<int> _pageID;
    std::optional<quint32> _cpcaID;
    QString _garoID;
    QVariantMap _ivecPageSizeDict;
};
