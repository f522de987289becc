/*
 * Reads a run's settings in stages: the chosen objects through MVXPrintConfiguration, a check that
 * none is missing, then the model's handle and ink set and the plain values. A missing object ends
 * the work with an error before anything is read from the printer. Fields not filled here, such as
 * hasAutomaticCuts and compressorPath, keep their defaults.
 */
#include "printing/canon/MVXCanonPrintSettings.h"

#include "printers/canon/MVXPrinterModelCanon.h"
#include "printers/manager/MVXPrinter.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include <utility>

platform::Result<MVXCanonPrintSettings>
MVXCanonPrintSettings::fromConfiguration(const QVariantMap &configuration, const MVXPrinterModel *model,
                                         QList<std::shared_ptr<MVXPageSize>> pageSizeTable)
{
    using C = MVXPrintConfiguration;
    MVXCanonPrintSettings s;
    const MVXPrintConfiguration read = MVXPrintConfiguration::fromDictionary(configuration);
    const auto printer = read.printer;
    s.media = read.media;
    s.quality = read.quality;
    s.paperSource = read.paperSource;
    s.pageSize = read.pageSize;
    const std::pair<bool, const QString *> required[] = {{bool(printer), &C::PrinterKey},
                                                         {bool(s.media), &C::MediaKey},
                                                         {bool(s.quality), &C::QualityKey},
                                                         {bool(s.paperSource), &C::PaperSourceKey},
                                                         {bool(s.pageSize), &C::PageSizeKey}};
    // Order matters: the first absent entry names the error, and passing this loop is what makes
    // the printer pointer usable below.
    for (const auto &[present, key] : required) {
        if (!present)
            return platform::Error{QStringLiteral("folvio.print.canon"), 1,
                                   QStringLiteral("Canon print path: the print configuration has no \"%1\"").arg(*key)};
    }
    // A null model, or one of another kind, fails the cast and leaves the handle null without an
    // error.
    if (const auto *canonModel = dynamic_cast<const MVXPrinterModelCanon *>(model))
        s.handle = canonModel->handle();
    // An empty name keeps the "Default" the field starts with.
    if (const QString inkSet = printer->inkSetName(model); !inkSet.isEmpty())
        s.inkSetName = inkSet;
    // Keys absent from the dictionary read as false, 0 or an empty text, so they are no error.
    s.finestDetails = configuration.value(C::FinestDetailsKey).toBool();
    s.borderless = configuration.value(C::BorderlessKey).toBool();
    s.autoCut = configuration.value(C::AutoCutKey).toInt();
    s.copies = read.copies;
    s.documentName = configuration.value(C::DocumentKey).toString();
    s.userName = configuration.value(C::UserKey).toString();
    s.hostName = configuration.value(C::HostKey).toString();
    s.pageSizeTable = std::move(pageSizeTable);
    return s;
}
