// libFuzzer entry: bytes from outside as printer-definition XML (definitions come with downloads
// and support folders). Each input is read by one reader, as one document and then again as the
// next file of the same loading run (the reader's current values carry over from file to file),
// and every printer it yields is made a printer model and asked what it offers.
#include "printers/definitions/MVXManagePrintingParsingDelegate.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/papersources/MVXPaperSource.h"

#include "FuzzSupport.h"
#include "PrinterDefinitionFixtures.h"
#include "SupportFolderFixture.h"

#include <cstddef>
#include <cstdint>

namespace {

// The models look for media in the support folders: empty private ones.
SupportFolderFixture *folders = nullptr;

void askModel(const MVXPrinterModel &model)
{
    for (const auto &source : model.paperSources()) {
        for (const bool borderless : {false, true}) {
            (void)source->paperSourceID(borderless);
            (void)source->allowedRollWidths(borderless);
            (void)source->marginPoints(borderless);
            (void)source->marginExtentsPoints(borderless);
            (void)source->marginDots(QSize(720, 1440), borderless);
        }
    }
    (void)model.inkSets();
    (void)model.mediaTypes();
    (void)model.specialMediaTypes();
    (void)model.mediaOptions();
    (void)model.platenGapModes();
    (void)model.rollTensionModes();
    (void)model.feedRollerTypes();
    (void)model.cuttingAdjustmentModes();
    (void)model.pageInkDryingTimes();
    (void)model.bandInkDryingTimes();
    (void)model.rollPaperMargins();
    (void)model.workflowType();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp([] {
        return QList<QByteArray>{PrinterDefinitionFixtures::epsonDefinition(),
                                 PrinterDefinitionFixtures::epsonOldDefinition(),
                                 PrinterDefinitionFixtures::epsonVioletDefinition(),
                                 PrinterDefinitionFixtures::canonDefinition(),
                                 PrinterDefinitionFixtures::brokenDefinition()};
    });
    folders = new SupportFolderFixture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = fuzz::bytesOf(data, size);
    MVXManagePrintingParsingDelegate reader;
    reader.parse(xml, QStringLiteral("printer-fuzz.xml"));
    reader.parse(xml, QStringLiteral("printer-fuzz-again.xml"));
    const QVariantMap &printers = reader.parsedPrinters();
    for (auto it = printers.cbegin(); it != printers.cend(); ++it) {
        if (const auto model = MVXPrinterModel::printerModelWithDictionary(it.value().toMap()))
            askModel(*model);
    }
    return 0;
}
