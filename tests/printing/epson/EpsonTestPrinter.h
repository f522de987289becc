#pragma once

#include "MVXEpsonHTM/MVXEpsonHTM.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"

#include "EpsonSupportFolder.h"

#include <QVariantMap>

#include <memory>

// An Epson printer for print-run tests, built from definition dictionaries as
// the printer manager builds it: a model whose halftone plug-in (the stand-in,
// installed as `pluginName` in a support folder of its own) prints at 360 dpi,
// a media, a quality, a sheet feeder (3 mm margins, 7 mm at the bottom;
// borderless 2.5 mm beyond the top and bottom edges), a roll unit with a
// cutter and one without, a 100 x 50 pt sheet and a roll 100 pt wide. The
// quality's ICC profile, for both ink sets, is a printer profile made with
// Little CMS (profilePath()).
class EpsonTestPrinter
{
public:
    explicit EpsonTestPrinter(const QString &pluginName = QStringLiteral("SC-P800_htm.so"),
                              const MVXPrinter &printer = MVXPrinter(QStringLiteral("SC-P800"), QStringLiteral("EPSON"),
                                                                     QStringLiteral("Photo Black"),
                                                                     QStringLiteral("Studio"),
                                                                     QStringLiteral("192.168.1.20"), 0));

    // Where the client looks for the plug-in (in process).
    MVXEpsonHTMSetup setup() const;
    QString profilePath() const;
    // The print configuration of a run of `count` pages from `first` on
    // `source` with `pageSize`.
    QVariantMap configuration(const std::shared_ptr<MVXPaperSource> &source,
                              const std::shared_ptr<MVXPageSize> &pageSize, int first = 0, int count = 1) const;

    EpsonSupportFolder support;
    MVXPrinterModelEpson model;
    std::shared_ptr<MVXPrinter> printer;
    std::shared_ptr<MVXPrintMedia> media;
    std::shared_ptr<MVXPrintQuality> quality;
    std::shared_ptr<MVXPaperSource> sheet;
    std::shared_ptr<MVXPaperSource> roll;
    std::shared_ptr<MVXPaperSource> rollWithoutCutter;
    std::shared_ptr<MVXPageSize> sheetSize;
    std::shared_ptr<MVXPageSize> rollSize;
};
