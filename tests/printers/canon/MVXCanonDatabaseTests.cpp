/*
 * Checks how Canon model names are read from the library's binary list and how the database folder
 * behind them is found. Hand-built lists go straight to the static parser, while the folder tests
 * place a good or a damaged database in temporary support folders and ask a database object for
 * its names. The last test covers the separate lookup from a CPCA ID to a GARO name.
 */
#include "printers/canon/MVXCanonDatabase.h"

#include "layout/geometry/MVXPageSize.h"

#include "LogCapture.h"
#include "StandardModelFolder.h"
#include "SupportFolderFixture.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A model list as the library lays it out: count, offsets, names.
QByteArray modelList(quint32 count, const QList<quint32> &offsets, const QByteArray &names)
{
    // The header takes 4 bytes for the count and 4 for each offset, and offsets count from the
    // start of the list. With two names it is 12 bytes long, so "zAV" starts at 12 and, after its
    // 3 letters and NUL, "zAV2" at 16. `count` is passed separately so that a case can claim more
    // names than it has offsets.
    QByteArray list(qsizetype(sizeof(quint32)) * (offsets.size() + 1), '\0');
    qToUnaligned(count, list.data());
    for (qsizetype i = 0; i < offsets.size(); ++i)
        qToUnaligned(offsets.at(i), list.data() + sizeof(quint32) * (i + 1));
    return list + names;
}

} // namespace

TEST(MVXCanonDatabase, ModelListsAreCheckedAgainstTheirLength)
{
    struct Case
    {
        const char *name;
        QByteArray list;
        // No value means a malformed list; an empty list is a valid answer for zero models.
        std::optional<QStringList> expected;
    };
    // A count of 0x40000000 times 4 bytes is 2^32, which wraps to 0 in 32 bits, so the length
    // check must not be fooled by that product. Names with a NUL inside are given with their
    // length, because a plain literal would end at the first NUL.
    const Case cases[] = {
        {"two names", modelList(2, {12, 16}, QByteArray("zAV\0zAV2\0", 9)), QStringList{"zAV", "zAV2"}},
        {"no models", modelList(0, {}, {}), QStringList{}},
        {"shorter than a count", QByteArray("\1\0", 2), std::nullopt},
        {"count past the end", modelList(0x40000000, {8}, QByteArray("a\0", 2)), std::nullopt},
        {"offset past the end", modelList(1, {200}, QByteArray("a\0", 2)), std::nullopt},
        {"offset into the table", modelList(1, {0}, QByteArray("a\0", 2)), std::nullopt},
        {"name without its NUL", modelList(1, {8}, QByteArray("abc")), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXCanonDatabase::namesFromModelList(c.list), c.expected);
    }
}

TEST(MVXCanonDatabase, ModelNamesFromTheFirstSupportFolderWithADatabase)
{
    SupportFolderFixture folders;
    ASSERT_TRUE(folders.isValid());
    {
        // No folder: no names, and the next call looks again.
        MVXCanonDatabase database;
        EXPECT_FALSE(database.databaseFile());
        EXPECT_TRUE(database.modelNames().isEmpty());
    }
    const QString folder = QDir(folders.systemFolder()).filePath("QLNDB");
    ASSERT_TRUE(QDir().mkpath(folder));
    quillon::fixture::writeStandardModelFolder(folder.toStdString());
    // The folder lies in the system support folder and the user folder has none, so the search has
    // to go past the user folder.
    MVXCanonDatabase database;
    EXPECT_EQ(database.databaseFile(), folder);
    const QStringList names = database.modelNames();
    EXPECT_TRUE(names.contains("zAV6400"));
    EXPECT_TRUE(names.contains("zAV8300"));
}

TEST(MVXCanonDatabase, DamagedInformationFileGivesNoModels)
{
    SupportFolderFixture folders;
    ASSERT_TRUE(folders.isValid());
    // The length is explicit because the content begins with a NUL. The folder exists, so the
    // failure comes from reading the database and is logged once.
    SupportFolderFixture::write(folders.userFolder(), "QLNDB/QLN.inf", QByteArray("\x00\xff[broken", 9));
    LogCapture log;
    MVXCanonDatabase database;
    EXPECT_TRUE(database.modelNames().isEmpty());
    EXPECT_EQ(log.count("QLN_EnumModels error"), 1);
}

TEST(MVXCanonDatabase, GaroNameOfTheFirstPageSizeWithTheCpcaId)
{
    // Leaves the CPCA entry out when `cpca` is null, to make a page size without an ID.
    const auto size = [](const char *garo, const char *cpca) {
        QVariantMap entry{{"name", garo}, {"width", 100.0}, {"height", 100.0}, {"GARO", garo}};
        if (cpca)
            entry.insert("CPCA", cpca);
        return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(entry));
    };
    // The entry without an ID is passed over. "A4" and "A4R" share the ID 1a, read as hexadecimal,
    // and the earlier one wins.
    const QList<std::shared_ptr<MVXPageSize>> table = {size("NOID", nullptr), size("A4", "1a"), size("A4R", "1a"),
                                                       size("A3", "1b")};
    EXPECT_EQ(MVXCanonDatabase::garoStringForID(0x1a, table), "A4");
    EXPECT_EQ(MVXCanonDatabase::garoStringForID(0x1b, table), "A3");
    EXPECT_EQ(MVXCanonDatabase::garoStringForID(0x1c, table), std::nullopt);
}
