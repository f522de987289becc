/*
 * Checks which printer definition files the loader picks out of the support folders and what the
 * parsing delegate holds afterwards. The main test writes files into a user folder and a system
 * folder, takes the ordered folder list from MVXSupportDirectories::all() and hands it to load()
 * together with a reader. load() returns the paths it read while the parsed printers collect in
 * the reader, so both results are compared. Folder order decides which copy counts: the user
 * folder stands first.
 */
#include "printers/definitions/MVXPrinterDefinitionLoader.h"

#include "printers/definitions/MVXManagePrintingParsingDelegate.h"
#include "printers/support/MVXSupportDirectories.h"

#include "LogCapture.h"
#include "PrinterDefinitionFixtures.h"
#include "SupportFolderFixture.h"

#include <gtest/gtest.h>

TEST(MVXPrinterDefinitionLoader, WantsTheEpsonFilesAndTheCanonProFile)
{
    const QSet<QString> wanted = MVXPrinterDefinitionLoader::wantedFileNames();
    EXPECT_EQ(wanted.size(), 16); // 13 Epson definitions, 2 violet ones, the Canon PRO one
    for (const char *name : {"printer-Epson_3880.xml", "printer-Epson_SC-P5000_Vio.xml",
                             "printer-Epson_SC-P9000_P7000_Vio.xml", "printer-Canon_1000_500.xml"})
        EXPECT_TRUE(wanted.contains(QString::fromLatin1(name))) << name;
    // Both names follow the pattern of the wanted files, so a loader that matched a pattern
    // instead of exact names would fail here.
    for (const char *name : {"printer-Epson_SC-P800_Vio.xml", "printer-Canon_5100.xml"})
        EXPECT_FALSE(wanted.contains(QString::fromLatin1(name))) << name;
}

TEST(MVXPrinterDefinitionLoader, TheUserFoldersCopyWins)
{
    SupportFolderFixture folders;
    ASSERT_TRUE(folders.isValid());
    const QString userDefinitions = folders.userFolder() + QStringLiteral("/PrinterDefinitions");
    const QString systemDefinitions = folders.systemFolder() + QStringLiteral("/PrinterDefinitions");
    PrinterDefinitionFixtures::writeAll(folders.userFolder());
    // An older shared copy of the same file, a definition only the system has,
    // a hidden file and a file no catalogue row asks for.
    SupportFolderFixture::write(systemDefinitions, QStringLiteral("printer-Epson_SC-P800.xml"),
                                PrinterDefinitionFixtures::epsonOldDefinition());
    SupportFolderFixture::write(systemDefinitions, QStringLiteral("printer-Epson_3880.xml"),
                                R"(<printer-data><printers><printer manufacturer="EPSON" model="Stylus Pro 3880"/>
                                   </printers></printer-data>)");
    SupportFolderFixture::write(userDefinitions, QStringLiteral(".printer-Epson_4900.xml"),
                                R"(<printer-data><printers><printer manufacturer="EPSON" model="Stylus Pro 4900"/>
                                   </printers></printer-data>)");
    SupportFolderFixture::write(userDefinitions, QStringLiteral("printer-Other.xml"),
                                R"(<printer-data><printers><printer manufacturer="EPSON" model="Other"/>
                                   </printers></printer-data>)");

    const QStringList supportFolders = MVXSupportDirectories::all();
    // Further folders may follow the first two, but a shorter list has to stop the test, as at(1)
    // below would be out of range.
    ASSERT_GE(supportFolders.size(), 2);
    EXPECT_EQ(supportFolders.at(0), folders.userFolder());
    EXPECT_EQ(supportFolders.at(1), folders.systemFolder());

    LogCapture log;
    MVXManagePrintingParsingDelegate reader;
    const QStringList read = MVXPrinterDefinitionLoader::load(reader, supportFolders);

    // filter() keeps every path that contains the name, so reading the system copy as well would
    // give a second entry and fail the comparison.
    EXPECT_EQ(read.filter(QStringLiteral("printer-Epson_SC-P800.xml")),
              QStringList{userDefinitions + QStringLiteral("/printer-Epson_SC-P800.xml")});
    // Four files come from the user folder and one, the definition only the system has, from the
    // system folder.
    EXPECT_EQ(read.size(), 5);
    // Printers are keyed by model name. A missing key would give an empty map, so the comparison
    // below would fail without stopping the test.
    const QVariantMap p800 = reader.parsedPrinters().value(QStringLiteral("SC-P800 Series")).toMap();
    EXPECT_EQ(p800.value(QStringLiteral("color-workflow-type")).toString(), QStringLiteral("rgb"));
    for (const char *model : {"SC-P5000 Series Vio", "PRO-1000 series", "Stylus Photo R3000", "Stylus Pro 3880"})
        EXPECT_TRUE(reader.parsedPrinters().contains(QString::fromLatin1(model))) << model;
    // The hidden file and the unlisted file each hold a model found here, so its presence would
    // show that the file had been read.
    for (const char *model : {"PX-5V", "Stylus Pro 4900", "Other"})
        EXPECT_FALSE(reader.parsedPrinters().contains(QString::fromLatin1(model))) << model;
}

TEST(MVXPrinterDefinitionLoader, MissingFoldersGiveNothing)
{
    SupportFolderFixture folders;
    MVXManagePrintingParsingDelegate reader;
    EXPECT_TRUE(MVXPrinterDefinitionLoader::load(reader, MVXSupportDirectories::all()).isEmpty());
    EXPECT_TRUE(reader.parsedPrinters().isEmpty());
}
