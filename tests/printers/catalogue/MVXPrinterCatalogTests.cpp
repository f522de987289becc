/*
 * Checks the table of supported printers and what the program derives from it, along with the
 * folder for printer files. A vendor and a model lead to a row, and the row's id together with the
 * ink type gives the name of the zip to download; without a row there is no URL. The server part
 * of the URL comes from the user defaults, which the whole process shares. The URL test therefore
 * counts on no server being set when it starts, and clears its own at the end.
 */
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/support/MVXDownloadServers.h"

#include "platform/UserDefaults.h"

#include "SupportFolderFixture.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(MVXPrinterCatalog, HoldsSixtyFourRowsInTableOrder)
{
    const QList<MVXPrinterCatalog::Row> &rows = MVXPrinterCatalog::supportedPrinters();
    ASSERT_EQ(rows.size(), 64);
    EXPECT_EQ(rows.first(), (MVXPrinterCatalog::Row{"EPSON", "Stylus Pro 3880", "Epson_3880"}));
    EXPECT_EQ(rows.last(), (MVXPrinterCatalog::Row{"CANON", "zAV9410S", "Canon_9400S"}));
    // The loop below requires the prefix "Canon_" of each row that is not Epson's, so the
    // remaining 24 rows are Canon's.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto &row) { return row.vendor == u"EPSON"; }), 40);
    QSet<QString> models;
    for (const MVXPrinterCatalog::Row &row : rows) {
        EXPECT_TRUE(row.id.startsWith(row.vendor == u"EPSON" ? u"Epson_" : u"Canon_")) << row.id.toStdString();
        models.insert(row.model);
    }
    // No model appears twice, although rows may share an id, so a lookup by model can match one
    // row at most.
    EXPECT_EQ(models.size(), 64);
    // Compares addresses: a second call returns the same table and not a copy, so the reference
    // taken above still refers to it.
    EXPECT_EQ(&MVXPrinterCatalog::supportedPrinters(), &rows);
}

TEST(MVXPrinterCatalog, LooksUpRowsByUpperCasedVendorAndExactModel)
{
    struct Case
    {
        const char *vendor;
        const char *model;
        const char *id; // nullptr: no row
    };
    // Different models may lead to the same definitions: "SC-PX3V" gives the id of the SC-P800,
    // and the PRO-500 and PRO-1000 series share one id. A model listed under the other vendor
    // counts as unknown.
    const Case cases[] = {
        {"Epson", "SC-P800 Series", "Epson_SC-P800"},   {"EPSON", "sc-p800 series", nullptr},
        {"EPSON", "SC-PX3V", "Epson_SC-P800"},           {"CANON", "PRO-500 series", "Canon_1000_500"},
        {"canon", "PRO-1000 series", "Canon_1000_500"},  {"CANON", "PRO-500 Series", nullptr},
        {"EPSON", "PRO-500 series", nullptr},            {"CANON", "SC-P800 Series", nullptr},
        {"EPSON", " SC-P800 Series", nullptr},           {"", "SC-P800 Series", nullptr},
        {"EPSON", "", nullptr},                          {"CANON", "zAV9410S", "Canon_9400S"},
        {"EPSON", "Stylus Pro 3880", "Epson_3880"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + " / " + c.model);
        const auto row = MVXPrinterCatalog::getPrinterDefs(QString::fromUtf8(c.vendor), QString::fromUtf8(c.model));
        EXPECT_EQ(MVXPrinterCatalog::isSupportedPrinter(QString::fromUtf8(c.vendor), QString::fromUtf8(c.model)),
                  c.id != nullptr);
        // If a row is missing where one is expected, value_or supplies an empty one, so the case
        // fails in the comparison instead of reading an empty optional.
        if (c.id)
            EXPECT_EQ(row.value_or(MVXPrinterCatalog::Row{}).id, QString::fromUtf8(c.id));
        else
            EXPECT_FALSE(row.has_value());
    }
}

TEST(MVXPrinterCatalog, DownloadUrlsNameTheDefinitionsZip)
{
    struct Case
    {
        const char *model;
        int inkType;
        const char *fileName; // nullptr: no URL
    };
    // Ink type 2 puts "_Vio" between the row's id and ".zip", while 0 and 1 leave the id as it is.
    const Case cases[] = {
        {"SC-P5000 Series", 2, "Epson_SC-P5000_Vio.zip"}, {"SC-P5000 Series", 1, "Epson_SC-P5000.zip"},
        {"SC-P5000 Series", 0, "Epson_SC-P5000.zip"},     {"SC-P800 Series", 2, "Epson_SC-P800_Vio.zip"},
        {"No Such Printer", 2, nullptr},                  {"No Such Printer", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.inkType));
        const QUrl url = MVXPrinterCatalog::printerDownloadUrl(QStringLiteral("EPSON"), QString::fromUtf8(c.model),
                                                               c.inkType);
        if (!c.fileName) {
            EXPECT_TRUE(url.isEmpty());
            continue;
        }
        // Without a server set, the printer files the program brings.
        EXPECT_EQ(url, QUrl::fromLocalFile(MVXDownloadServers::bundledFolder() + "/download/folvio/printer/" +
                                           QString::fromUtf8(c.fileName)));
    }

    // A server set with a folder of its own keeps it; a maker's has none.
    const struct
    {
        const char *server;
        const char *url;
    } servers[] = {
        {"https://printers.example.com", "https://printers.example.com/download/folvio/printer/Epson_SC-P800.zip"},
        {"https://example.com:8443/mirror/",
         "https://example.com:8443/mirror/download/folvio/printer/Epson_SC-P800.zip"},
        {"file:///srv/folvio", "file:///srv/folvio/download/folvio/printer/Epson_SC-P800.zip"},
    };
    for (const auto &server : servers) {
        SCOPED_TRACE(server.server);
        // The setting is read at the time of the call, so a new server takes effect at once. One
        // server ends in a slash and the others do not, yet each URL must have a single slash
        // before "download".
        platform::UserDefaults::standard().setValue(MVXPrinterCatalog::MVXPreferencesPrinterServer, server.server);
        EXPECT_EQ(MVXPrinterCatalog::printerDownloadUrl(QStringLiteral("EPSON"), QStringLiteral("SC-P800 Series"), 0)
                      .toString(),
                  QString::fromUtf8(server.url));
    }
    // A server left behind would replace the bundled folder that the first half of this test
    // expects, should it run again in the same process.
    platform::UserDefaults::standard().remove(MVXPrinterCatalog::MVXPreferencesPrinterServer);
}

TEST(MVXPrinterCatalog, PrinterFilePathIsTheUserSupportFolder)
{
    // Must exist before the path is asked for, because it determines the user folder that the path
    // is compared with.
    SupportFolderFixture folders;
    const QString path = MVXPrinterCatalog::printerFilePath();
    EXPECT_EQ(path, folders.userFolder());
    // The folder is there on disk once the path has been returned, and asking again when it
    // already exists gives the same path.
    EXPECT_TRUE(QDir(path).exists());
    EXPECT_EQ(MVXPrinterCatalog::printerFilePath(), path);
}
