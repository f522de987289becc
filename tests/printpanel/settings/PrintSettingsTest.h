#pragma once

#include "ConfiguredPrintersFixture.h"
#include "ModelBuilder.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "printpanel/settings/MVXPrintSettings.h"

#include "platform/NotificationCenter.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <gtest/gtest.h>

// A document (A4, no printer yet), the fixture printers, and the print
// settings on them once the test makes them. Lengths are in centimetres.
class PrintSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Centimeters); }

    MVXPrintSettings &makeSettings()
    {
        settings = std::make_unique<MVXPrintSettings>(model.document(), printers.manager(),
                                                      platform::NotificationCenter::defaultCenter());
        return *settings;
    }

    MVXPrintInfo &info() { return *model.document()->printInfo(); }

    // What a document stored, written as no undo step.
    void store(const QString &printer, const QString &media, const QString &quality, const QString &source)
    {
        const store::UndoRegistrationBlocker noUndo(&model.context());
        info().setPrinterName(printer);
        info().setPrintMedia(media);
        info().setPrintQuality(quality);
        info().setPrintSource(source);
    }

    // The names the print info holds: printer queue, media, quality, source.
    QStringList storedNames() { return {info().printerName(), info().printMedia(), info().printQuality(), info().printSource()}; }

    ConfiguredPrintersFixture printers;
    ModelBuilder model;
    std::unique_ptr<MVXPrintSettings> settings;
};

inline const QString kStudio = QStringLiteral("Folvio_SC-P800_Series_IP_192.0.2.10");
