/*
 * Builds a quality's tile, real or placeholder, through one constructor, so both get their title
 * and picture alike.
 */
#include "shell/wizard/MVXWizardQualityModel.h"

#include "printers/qualities/MVXPrintQualityEpson.h"
#include "widgets/controls/MVXNamedImages.h"

// The title is read before the pointer is moved from, because _title is declared ahead of _value.
MVXWizardQualityModel::MVXWizardQualityModel(std::shared_ptr<MVXPrintQuality> quality)
    : _title(quality->localizedName()), _value(std::move(quality))
{
    setThumbnail(MVXNamedImages::image(QStringLiteral("wizard_quality_") + _value->name().toLower()));
}

std::unique_ptr<MVXWizardQualityModel> MVXWizardQualityModel::dummyQualityWithName(const QString &name)
{
    auto tile = std::make_unique<MVXWizardQualityModel>(
        std::make_shared<MVXPrintQualityEpson>(QVariantMap{{QStringLiteral("name"), name}}));
    tile->setIsEnabled(false);
    return tile;
}
