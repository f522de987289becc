// libFuzzer entry: bytes from outside as the media XML of a downloaded media package, in a folder
// that holds what the fixtures put beside it (descriptive names, a logo, profiles). The media it
// yields are made media of the fixture's Epson model and asked for their qualities and rules.
#include "printers/definitions/MVXManagePrintingParsingDelegate.h"
#include "printers/media/MVXMediaFileParser.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/papersources/MVXPaperSource.h"

#include "FuzzSupport.h"
#include "MediaFolderFixtures.h"
#include "PrinterDefinitionFixtures.h"
#include "SupportFolderFixture.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

namespace {

SupportFolderFixture *folders = nullptr;
QString mediaFolder;
std::shared_ptr<MVXPrinterModel> model;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp([] { return QList<QByteArray>{MediaFolderFixtures::mediaXml()}; });
    folders = new SupportFolderFixture;
    mediaFolder = QDir(folders->userFolder()).filePath(QStringLiteral("fuzz-media"));
    MediaFolderFixtures::writeMediaFolder(mediaFolder, MediaFolderFixtures::mediaXml());
    MVXManagePrintingParsingDelegate reader;
    reader.parse(PrinterDefinitionFixtures::epsonDefinition(), QStringLiteral("printer-Epson_SC-P800.xml"));
    model = MVXPrinterModel::printerModelWithDictionary(reader.parsedPrinters().value("SC-P800 Series").toMap());
    return model ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariantList dictionaries = MVXMediaFileParser::parseMediaXMLData(fuzz::bytesOf(data, size), mediaFolder);
    const auto sources = model->paperSources();
    for (const auto &media : model->mediaTypesFromDictionaries(dictionaries)) {
        (void)media->mediaOptions();
        (void)media->defaultQualitySettingIndex();
        (void)media->allowsInkSet(QStringLiteral("Photo Black"));
        for (const auto &source : sources) {
            for (const auto &quality : media->qualitySettings())
                (void)media->allowsPaperSourceQualityBorderless(*source, quality.get(), true);
        }
    }
    return 0;
}
