#pragma once

#include <QList>
#include <QString>

#include <memory>

class MVXCanonHandle;
class MVXPageSize;
class MVXPaperSource;
class MVXPrintMedia;
class MVXPrintQuality;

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
};
