// libFuzzer entry: bytes from outside as one of the CSV lists of a downloaded media package. The
// first byte picks the list: 0 "color_workflow_type.csv" and 1 "compatible_printers.csv" (which
// printers the package is meant for), 2 "media_names.csv" (descriptive names of its media); the
// rest is the file. It replaces that list in a package made by the fixtures, which is then read
// as the application reads it.
#include "media/packages/MVXCsvReader.h"
#include "media/packages/MVXMediaPackage.h"
#include "printers/definitions/MVXManagePrintingParsingDelegate.h"
#include "printers/models/MVXPrinterModel.h"

#include "FuzzSupport.h"
#include "MediaFolderFixtures.h"
#include "PrinterDefinitionFixtures.h"
#include "SupportFolderFixture.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

const char *const kLists[] = {"color_workflow_type.csv", "compatible_printers.csv", "media_names.csv"};

SupportFolderFixture *folders = nullptr;
QString package;
std::shared_ptr<MVXPrinterModel> model;

void makePackage()
{
    folders = new SupportFolderFixture;
    package = MediaFolderFixtures::writePackage(folders->userFolder(), QStringLiteral("Fuzz"), QStringLiteral("FZPP"),
                                                QStringLiteral("SC-P800"));
    MVXManagePrintingParsingDelegate reader;
    reader.parse(PrinterDefinitionFixtures::epsonDefinition(), QStringLiteral("printer-Epson_SC-P800.xml"));
    model = MVXPrinterModel::printerModelWithDictionary(reader.parsedPrinters().value("SC-P800 Series").toMap());
}

QList<QByteArray> seeds()
{
    makePackage();
    QList<QByteArray> all;
    for (char list = 0; list < 2; ++list) {
        QFile file(QDir(package).filePath(QString::fromLatin1(kLists[int(list)])));
        if (file.open(QIODevice::ReadOnly))
            all.append(QByteArray(1, list) + file.readAll());
    }
    all.append(QByteArray(1, 2) + MediaFolderFixtures::mediaNamesCsv());
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds);
    makePackage();
    return model ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || data[0] >= std::size(kLists))
        return 0;
    const QByteArray list = fuzz::bytesOf(data + 1, size - 1);
    (void)MVXCsvReader::records(QString::fromUtf8(list));
    QFile file(QDir(package).filePath(QString::fromLatin1(kLists[data[0]])));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(list) != list.size())
        return 0;
    file.close();
    MVXMediaPackage media(package);
    (void)media.isCompatibleWithPrinter(*model);
    (void)media.mediaDicts();
    return 0;
}
