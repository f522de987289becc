#pragma once

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class MVXCanonHandle;
class MVXPageSize;
class MVXPaperSource;
class MVXPrintMedia;
class MVXPrintQuality;
class MVXPrinterModel;

// What a Canon print run prints with, as the print settings chose it.
struct MVXCanonPrintSettings
{
    std::shared_ptr<MVXCanonHandle> handle; // the Canon model's device handle (CPCA)
    std::shared_ptr<MVXPrintMedia> media;
    std::shared_ptr<MVXPrintQuality> quality;
    bool finestDetails = false;
    std::shared_ptr<MVXPaperSource> paperSource;
    bool borderless = false;
    std::shared_ptr<MVXPageSize> pageSize;
    // 0 no automatic cut; 1 to 3 the cut modes (2 and 3 cut at the image).
    int autoCut = 0;
    // The pages have automatic cut positions (roll pages printed in segments).
    bool hasAutomaticCuts = false;
    int copies = 1;
    QString inkSetName = QStringLiteral("Default");
    QString documentName;
    QString userName;
    QString hostName; // IVEC
    // The raster compression library (IVEC); empty for the installed one.
    QString compressorPath;
    // The printer manager's page-size table: the GARO names of CPCA page sizes.
    QList<std::shared_ptr<MVXPageSize>> pageSizeTable;

    // The settings of a run from its print configuration (MVXPrintConfiguration):
    // the printer's media, quality, finest details, borderless choice, paper
    // source, page size, automatic cut, copies and texts; the device handle of
    // `model` when it is a Canon model of the model database (none otherwise)
    // and the ink set the printer has on it. An error naming the first object
    // the configuration lacks.
    static platform::Result<MVXCanonPrintSettings>
    fromConfiguration(const QVariantMap &configuration, const MVXPrinterModel *model,
                      QList<std::shared_ptr<MVXPageSize>> pageSizeTable);
};
