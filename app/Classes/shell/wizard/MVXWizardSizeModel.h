#pragma once

#include "widgets/collection/MVXCollectionModelBase.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class MVXPageSize;

// One paper size's tile in the start wizard. Only the roll widths of 8, 10
// and 16 inches and the common sheets of the user's unit have a tile (A4,
// A3, A2 for centimetres; 8x10, 11x14, 16x20 inches otherwise); other sizes
// are chosen from the wizard's size menu. GUI thread only.
class MVXWizardSizeModel final : public MVXCollectionModelBase
{
public:
    // Finds an application image by name; a null image when there is none.
    using ImageLookup = std::function<QImage(const QString &)>;
    // The application's own images (MVXNamedImages).
    static QImage applicationImage(const QString &name);

    // The tile of `size` (not nullptr), or none when it has no tile:
    // - a roll (`isRoll`) matches a roll row when its width is within
    //   0.0001 inch of the row's;
    // - a sheet must measure the row's width and height in millimetres,
    //   within half a millimetre, portrait only, among the rows of `unit`
    //   (MVXMeasurementUtils::Centimeters: A sizes; any other: inch sizes).
    // The tile's pictures are "wizard-icon-<key>" and "wizard-icon-<key>-active";
    // when either is missing there is no tile either.
    static std::unique_ptr<MVXWizardSizeModel> initWithSizeIsRoll(std::shared_ptr<MVXPageSize> size, bool isRoll,
                                                                  int unit,
                                                                  const ImageLookup &images = applicationImage);
    // A disabled tile without a size, titled `name` and pictured by
    // "wizard-icon-<name in lower case>", shown while no paper source is chosen.
    static std::unique_ptr<MVXWizardSizeModel> dummySizeWithName(const QString &name,
                                                                 const ImageLookup &images = applicationImage);

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    // nullptr for placeholders.
    const std::shared_ptr<MVXPageSize> &value() const { return _value; }
    void setValue(std::shared_ptr<MVXPageSize> value) { _value = std::move(value); }

    // Two tiles of equal page sizes (MVXPageSize::isEqual) are equal; so are two placeholders.
    bool isEqual(const MVXWizardSizeModel &other) const;

private:
    QString _title;
    std::shared_ptr<MVXPageSize> _value;
};
