#pragma once

#include "widgets/collection/MVXCollectionModelBase.h"

#include <QString>

#include <memory>

class MVXPrintQuality;

// One print quality's tile in the start wizard: titled with the quality's
// localized name, pictured by the application image "wizard_quality_<name>"
// (name in lower case; none when there is no such image). GUI thread only.
class MVXWizardQualityModel final : public MVXCollectionModelBase
{
public:
    // `quality` must not be nullptr.
    explicit MVXWizardQualityModel(std::shared_ptr<MVXPrintQuality> quality);

    // A disabled tile for an Epson quality named `name`, shown while no media is chosen.
    static std::unique_ptr<MVXWizardQualityModel> dummyQualityWithName(const QString &name);

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    const std::shared_ptr<MVXPrintQuality> &value() const { return _value; }
    void setValue(std::shared_ptr<MVXPrintQuality> value) { _value = std::move(value); }

private:
    QString _title;
    std::shared_ptr<MVXPrintQuality> _value;
};
