#include "shell/wizard/MVXWizardSizeModel.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXPageSize.h"
#include "widgets/controls/MVXNamedImages.h"

#include <cmath>
#include <span>

namespace {

struct SizeRow
{
    double width;  // inches for rolls, millimetres for sheets
    double height; // millimetres; unused for rolls
    const char *title;
    const char *key;
};

// A roll's width comes from a printer definition in millimetres: a width a
// hair off the inch still gets its tile.
constexpr double kRollWidthTolerance = 0.0001;

// The rows give inch sheets in whole millimetres, the page-size table to the
// tenth (8 x 10 in is 203.2 × 254 mm there): half a millimetre covers both
// and keeps every other size of the table apart.
constexpr double kSheetToleranceMm = 0.5;

constexpr SizeRow kRollRows[] = {
    {8, 0, "8\"", "roll-8in"},
    {10, 0, "10\"", "roll-10in"},
    {16, 0, "16\"", "roll-16in"},
};
constexpr SizeRow kCentimetreSheetRows[] = {
    {210, 297, "A4", "a4"},
    {297, 420, "A3", "a3"},
    {420, 594, "A2", "a2"},
};
// Inch sheets are called by their short side.
constexpr SizeRow kInchSheetRows[] = {
    {203, 254, "8\"", "8x10"},
    {279, 356, "11\"", "11x14"},
    {406, 508, "16\"", "16x20"},
};

const SizeRow *matchingRow(const MVXPageSize &size, bool isRoll, int unit)
{
    if (isRoll) {
        const double width = size.sizeInInches().width();
        for (const SizeRow &row : kRollRows)
            if (std::abs(width - row.width) < kRollWidthTolerance)
                return &row;
        return nullptr;
    }
    const QSizeF millimetres = size.sizeInMillimeters();
    const std::span<const SizeRow> rows =
        unit == MVXMeasurementUtils::Centimeters ? std::span<const SizeRow>(kCentimetreSheetRows)
                                                 : std::span<const SizeRow>(kInchSheetRows);
    for (const SizeRow &row : rows)
        if (std::abs(millimetres.width() - row.width) <= kSheetToleranceMm
            && std::abs(millimetres.height() - row.height) <= kSheetToleranceMm)
            return &row;
    return nullptr;
}

QString sizeImageName(const QString &key)
{
    return QStringLiteral("wizard-icon-") + key;
}

} // namespace

QImage MVXWizardSizeModel::applicationImage(const QString &name)
{
    return MVXNamedImages::image(name);
}

std::unique_ptr<MVXWizardSizeModel> MVXWizardSizeModel::initWithSizeIsRoll(std::shared_ptr<MVXPageSize> size,
                                                                           bool isRoll, int unit,
                                                                           const ImageLookup &images)
{
    const SizeRow *row = matchingRow(*size, isRoll, unit);
    if (!row)
        return nullptr;
    const QString key = QString::fromLatin1(row->key);
    const QImage picture = images(sizeImageName(key));
    const QImage active = images(sizeImageName(key) + QStringLiteral("-active"));
    if (picture.isNull() || active.isNull())
        return nullptr;
    auto tile = std::make_unique<MVXWizardSizeModel>();
    tile->_value = std::move(size);
    tile->_title = QString::fromLatin1(row->title);
    tile->setThumbnail(picture);
    tile->setActiveThumbnail(active);
    return tile;
}

std::unique_ptr<MVXWizardSizeModel> MVXWizardSizeModel::dummySizeWithName(const QString &name,
                                                                          const ImageLookup &images)
{
    auto tile = std::make_unique<MVXWizardSizeModel>();
    tile->_title = name;
    tile->setThumbnail(images(sizeImageName(name.toLower())));
    tile->setIsEnabled(false);
    return tile;
}

bool MVXWizardSizeModel::isEqual(const MVXWizardSizeModel &other) const
{
    if (!_value || !other._value)
        return !_value && !other._value;
    return _value->isEqual(*other._value);
}
