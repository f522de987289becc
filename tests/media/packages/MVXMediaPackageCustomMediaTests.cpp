/*
 * Checks the package that holds a user's own media for one printer: a folder with media.xml,
 * colour profiles and the two compatibility lists. The folder has to be made first through
 * customPackageForPrinter. Each save then brings in the chosen profiles, puts the media's entry at
 * the end of media.xml and clears out profiles that no entry uses, and mediaDicts gives the new
 * contents. The tests compare the files on disk with what is read back, and expect a failed save
 * to leave the folder unchanged.
 */
#include "media/packages/MVXCustomMediaWriter.h"
#include "media/packages/MVXMediaPackage.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMediaEpson.h"
#include "printers/models/MVXPrinterModelEpson.h"

#include "CrowdedXml.h"
#include "LogCapture.h"
#include "MediaFolders.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

MVXPrinter sc800(int inkType = 1)
{
    return MVXPrinter("SC-P800", "EPSON", "Matte", "Studio", "192.0.2.7", inkType);
}

// Built on first use and kept for the whole run, so the reference stays valid in every test.
const MVXPrinterModelEpson &sc800Model()
{
    static const MVXPrinterModelEpson model(
        QVariantMap{{"manufacturer", "EPSON"}, {"model", "SC-P800"}, {"color-workflow-type", "rgb"}});
    return model;
}

QVariantMap optionMap(const QMap<QString, int> &options)
{
    QVariantMap map;
    for (auto it = options.begin(); it != options.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// A user's media based on the stock "PremiumGlossy", as the custom-media
// editor makes it.
MVXPrintMediaEpson epsonMedia(const QString &name, const QMap<QString, int> &options = {}, bool isCustom = true)
{
    MVXPrintMediaEpson media(QVariantMap{{"descriptive-name", name}, {"inherited-from", "PremiumGlossy"}}, isCustom);
    media.setBaseMediaName("PremiumGlossy");
    media.setMediaOptions(optionMap(options));
    return media;
}

// The names of the root's child elements, in order.
QStringList rootChildren(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    // With namespace processing on, an undeclared prefix such as "epson:" would be an error that
    // ends the reading early.
    reader.setNamespaceProcessing(false);
    QStringList names;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // The root is at depth 1, so depth 2 means its direct children. What is collected is their
        // "name" attribute, not the tag; deeper elements only move the counter.
        if (token == QXmlStreamReader::StartElement && ++depth == 2)
            names.append(reader.attributes().value("name").toString());
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return names;
}

class CustomMediaTest : public ::testing::Test
{
protected:
    MVXMediaPackage customPackage()
    {
        auto package = MVXMediaPackage::customPackageForPrinter(sc800(), sc800Model());
        EXPECT_TRUE(package.ok());
        return package.value();
    }

    QString xmlPath(const MVXMediaPackage &package) const { return QDir(package.folder()).filePath("media.xml"); }
    QStringList profiles(const MVXMediaPackage &package) const
    {
        return QDir(package.profilesFolder()).entryList(QDir::Files, QDir::Name);
    }
    // The file lands in "chosen", outside the package, like a profile picked by the user. The same
    // name given twice overwrites the file, and a name may hold a subfolder.
    QString profile(const QString &name, const QByteArray &bytes)
    {
        return folders.write(QStringLiteral("chosen/") + name, bytes);
    }

    MediaFolders folders;
};

TEST_F(CustomMediaTest, FirstCustomMediaCreatesThePackageFolder)
{
    EXPECT_EQ(QFileInfo(MVXMediaPackage::customMediaPackagePathForPrinter(sc800(), sc800Model())).fileName(),
              "Custom EPSON-SC-P800.mediapkg");
    // The ink type goes into the folder name, so one printer has a separate package for violet
    // ink.
    EXPECT_EQ(QFileInfo(MVXMediaPackage::customMediaPackagePathForPrinter(sc800(2), sc800Model())).fileName(),
              "Custom EPSON-SC-P800_Vio.mediapkg");

    const MVXMediaPackage package = customPackage();
    EXPECT_EQ(package.folder(), QDir(folders.printMedia()).filePath("Custom EPSON-SC-P800.mediapkg"));
    EXPECT_TRUE(QFileInfo(package.profilesFolder()).isDir());
    EXPECT_EQ(MediaFolders::read(QDir(package.folder()).filePath("compatible_printers.csv")), "EPSON;SC-P800");
    EXPECT_EQ(MediaFolders::read(QDir(package.folder()).filePath("color_workflow_type.csv")), "rgb");
    // The package must accept the printer it was made for, which ties the two lists just written
    // to the check that reads them.
    EXPECT_TRUE(package.isCompatibleWithPrinter(sc800Model()));
}

TEST_F(CustomMediaTest, WrittenMediaReadBackWithTheSameValues)
{
    MVXMediaPackage package = customPackage();
    // The values avoid the defaults, which are not written and would be missing after reading:
    // duty is -2 and not 0, vacuum 80 and not 100, overprint 2 and not 1.
    const QMap<QString, int> options{{"paper-thickness", 3}, {"duty", -2}, {"vacuum-intensity", 80},
                                     {"bidirectional-print", 1}, {"n-times-overprint", 2}};
    // The name holds markup characters and the end mark of a CDATA section, so it survives only if
    // it is escaped. The middle one of the three profiles is empty and must leave no quality entry
    // behind.
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("Fine Art <&> \"]]>\"", options), "Matte",
                                         profile("draft.icc", "D"), {}, profile("high.icc", "H")).ok());

    const auto &media = package.mediaDicts();
    ASSERT_EQ(media.size(), 1);
    // A copy, so it stays as it was read when the second save below changes the package.
    const QVariantMap entry = media[0].toMap();
    EXPECT_EQ(entry["descriptive-name"].toString(), "Fine Art <&> \"]]>\"");
    EXPECT_EQ(entry["inherited-from"].toString(), "PremiumGlossy");
    const QVariantMap expectedOptions = optionMap(options);
    EXPECT_EQ(entry["media-options"].toMap(), expectedOptions);
    const QVariantList qualities = entry["quality-settings"].toList();
    ASSERT_EQ(qualities.size(), 2);
    EXPECT_EQ(qualities[0].toMap()["name"].toString(), "draft");
    EXPECT_EQ(qualities[1].toMap()["name"].toString(), "high");
    // value(0) gives an empty map for a missing profile, so the checks below fail instead of
    // reading past the end of the list.
    const QVariantMap high = qualities[1].toMap()["color-profiles"].toList().value(0).toMap();
    EXPECT_EQ(high["ink-set"].toString(), "Matte");
    EXPECT_EQ(high["colorspace"].toString(), "rgb");
    EXPECT_EQ(high["url"].toUrl().toLocalFile(), QDir(package.profilesFolder()).filePath("high.icc"));
    EXPECT_EQ(profiles(package), (QStringList{"draft.icc", "high.icc"}));

    // What was read back, written again, gives the same file: the thickness
    // keeps one unit (tenths of a millimetre) all the way.
    const QByteArray first = MediaFolders::read(xmlPath(package));
    // The media as the Epson model builds it from the entry read back.
    MVXPrintMediaEpson again(entry, true);
    again.setBaseMediaName(entry["inherited-from"].toString());
    EXPECT_EQ(again.paperThickness(), 3u);
    // Both profiles are given by their paths inside the package, so they are used where they lie
    // and the file keeps the same URLs.
    ASSERT_TRUE(package.writeCustomMedia(again, "Matte", QDir(package.profilesFolder()).filePath("draft.icc"), {},
                                         QDir(package.profilesFolder()).filePath("high.icc")).ok());
    EXPECT_EQ(MediaFolders::read(xmlPath(package)), first);
    EXPECT_TRUE(first.contains("<epson:paper-thickness value=\"3\"/>"));
}

TEST_F(CustomMediaTest, SavingTwiceLeavesOneEntryAsTheLastChild)
{
    MVXMediaPackage package = customPackage();
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("A"), "Matte", {}, {}, {}).ok());
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("B"), "Matte", {}, {}, {}).ok());
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("A", {{"duty", 1}}), "Matte", {}, {}, {}).ok());
    // The second save of A takes out the old entry and appends the new one, so A moves behind B.
    // The duty of 1 checked below shows that the new values won.
    EXPECT_EQ(rootChildren(MediaFolders::read(xmlPath(package))), (QStringList{"B", "A"}));
    EXPECT_EQ(package.mediaDicts().size(), 2);
    EXPECT_EQ(package.mediaDicts()[1].toMap()["media-options"].toMap()["duty"].toInt(), 1);
}

TEST_F(CustomMediaTest, DefaultsAreNotWritten)
{
    MVXMediaPackage package = customPackage();
    // Four of the options hold their default: vacuum 100, overprint 1, bidirectional -1 and duty
    // 0. None of them may reach the file, but the empty options element is still written.
    const MVXPrintMediaEpson media =
        epsonMedia("Defaults", {{"vacuum-intensity", 100}, {"n-times-overprint", 1}, {"bidirectional-print", -1},
                                {"duty", 0}, {"page-ink-drying-time", 4}});
    ASSERT_TRUE(package.writeCustomMedia(media, "Matte", {}, {}, {}).ok());
    const QVariantMap entry = package.mediaDicts().constLast().toMap();
    // The Canon setting is not one an Epson media carries.
    EXPECT_TRUE(entry["media-options"].toMap().isEmpty());
    EXPECT_TRUE(entry["quality-settings"].toList().isEmpty());
    EXPECT_TRUE(MediaFolders::read(xmlPath(package)).contains("<media-options/>"));
}

TEST(MVXCustomMediaWriterTest, EachFamilyWritesItsOwnSettings)
{
    struct Case
    {
        const char *name;
        MVXMediaOptions::Family family;
        QByteArray options;
    };
    // One media with six options goes through each family. "path-delay-time" has the epson prefix
    // for Epson and none for Canon; duty and vacuum appear for Epson only, drying time and paper
    // margin for Canon only.
    const Case cases[] = {
        {"epson", MVXMediaOptions::Family::Epson,
         "<epson:duty value=\"5\"/><epson:path-delay-time value=\"7\"/><epson:vacuum-intensity value=\"80\"/>"
         "<bidirectional-print value=\"0\"/>"},
        {"canon", MVXMediaOptions::Family::Canon,
         "<bidirectional-print value=\"0\"/><path-delay-time value=\"7\"/>"
         "<page-ink-drying-time value=\"4\"/><roll-paper-margin value=\"8\"/>"},
        {"other", MVXMediaOptions::Family::Other, "<media-options/>"},
    };
    const MVXPrintMediaEpson media =
        epsonMedia("M", {{"duty", 5}, {"vacuum-intensity", 80}, {"bidirectional-print", 0}, {"path-delay-time", 7},
                         {"page-ink-drying-time", 4}, {"roll-paper-margin", 8}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empty existing XML starts a new document, so the writer can be tested without a package
        // folder.
        const auto written = MVXCustomMediaWriter::write({}, media, c.family, "Matte", {});
        ASSERT_TRUE(written.ok());
        QByteArray compact = written.value();
        // Blanks and line breaks are dropped on both sides, so indentation does not matter but the
        // order of the settings does.
        compact.replace(' ', "").replace('\n', "");
        EXPECT_TRUE(compact.contains(QByteArray(c.options).replace(' ', ""))) << compact.constData();
    }
}

TEST_F(CustomMediaTest, MediaThatIsNotCustomIsNotWritten)
{
    MVXMediaPackage package = customPackage();
    const MVXPrintMediaEpson media = epsonMedia("Stock", {}, false);
    // Saving a stock media counts as success and does nothing: no media.xml appears and the
    // profile is not copied.
    ASSERT_TRUE(package.writeCustomMedia(media, "Matte", profile("p.icc", "P"), {}, {}).ok());
    EXPECT_FALSE(QFileInfo::exists(xmlPath(package)));
    EXPECT_TRUE(profiles(package).isEmpty());
}

TEST_F(CustomMediaTest, TidyingKeepsSharedProfilesAndRemovesOrphans)
{
    MVXMediaPackage package = customPackage();
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("A"), "Matte", profile("a.icc", "A"), {}, {}).ok());
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("B"), "Matte", {}, profile("shared.icc", "S"), {}).ok());
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("C"), "Matte", {}, profile("shared.icc", "S"), {}).ok());
    EXPECT_EQ(profiles(package), (QStringList{"a.icc", "shared.icc"}));

    // A's new profile comes from inside the package: it is used as it lies.
    const QString inside = QDir(package.profilesFolder()).filePath("shared.icc");
    // A path inside the package comes back as it is. A file outside gives nothing, even with the
    // same name and bytes as one inside.
    EXPECT_EQ(package.pathForICCProfile(inside), inside);
    EXPECT_FALSE(package.pathForICCProfile(profile("shared.icc", "S")));
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("A"), "Matte", inside, {}, {}).ok());
    // A was the only user of a.icc, so moving A to shared.icc removes that file.
    EXPECT_EQ(profiles(package), (QStringList{"shared.icc"}));

    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("B"), "Matte", {}, {}, {}).ok());
    EXPECT_EQ(profiles(package), (QStringList{"shared.icc"}));  // C and A still use it
}

TEST_F(CustomMediaTest, AProfileWhoseNameIsTakenIsCopiedUnderANewName)
{
    MVXMediaPackage package = customPackage();
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("A"), "Matte", profile("one/paper.icc", "first"), {}, {}).ok());
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("B"), "Matte", profile("two/paper.icc", "second"), {}, {}).ok());
    // The same bytes again are not copied a third time.
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("C"), "Matte", profile("three/paper.icc", "second"), {}, {}).ok());

    // "paper.icc" is taken by other bytes, so the second file becomes "paper_1.icc". The third has
    // the same bytes as that one and shares it.
    EXPECT_EQ(profiles(package), (QStringList{"paper.icc", "paper_1.icc"}));
    EXPECT_EQ(MediaFolders::read(QDir(package.profilesFolder()).filePath("paper.icc")), "first");
    EXPECT_EQ(MediaFolders::read(QDir(package.profilesFolder()).filePath("paper_1.icc")), "second");
    // Each media here has one quality with one profile, so the first of each is the one meant.
    const auto fileOf = [&](int media) {
        return package.mediaDicts()[media].toMap()["quality-settings"].toList()[0].toMap()["color-profiles"]
            .toList()[0].toMap()["url"].toUrl().fileName();
    };
    EXPECT_EQ(fileOf(0), "paper.icc");
    EXPECT_EQ(fileOf(1), "paper_1.icc");
    EXPECT_EQ(fileOf(2), "paper_1.icc");
}

TEST_F(CustomMediaTest, FailuresAreReportedAndChangeNothing)
{
    MVXMediaPackage package = customPackage();
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("A"), "Matte", profile("a.icc", "A"), {}, {}).ok());
    const auto before = MediaFolders::snapshot(package.folder());

    EXPECT_FALSE(package.writeCustomMedia(epsonMedia("B"), "Matte", folders.path("missing.icc"), {}, {}).ok());
    // An empty path is an error here, though writeCustomMedia takes it to mean that no profile was
    // chosen.
    EXPECT_FALSE(package.copyICCProfile({}).ok());
    EXPECT_EQ(MediaFolders::snapshot(package.folder()), before);

    // Names a Linux file name may hold but XML cannot carry are refused
    // before a profile is copied, and the package stays writable.
    for (const QString &name : {QStringLiteral("Form\ffeed"), QStringLiteral("Esc\x1b"), QStringLiteral("\x01"),
                                QStringLiteral("Lone ") + QChar(0xD800)}) {
        // Shown in hex because these names hold characters that do not print.
        SCOPED_TRACE(qPrintable(name.toUtf8().toHex()));
        const auto refused = package.writeCustomMedia(epsonMedia(name), "Matte", profile("n.icc", "N"), {}, {});
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.error().description.contains(QLatin1String("media name"))) << qPrintable(refused.error().description);
        EXPECT_EQ(MediaFolders::snapshot(package.folder()), before);
    }
    ASSERT_TRUE(package.writeCustomMedia(epsonMedia("C"), "Matte", profile("c.icc", "C"), {}, {}).ok());
    EXPECT_EQ(rootChildren(MediaFolders::read(xmlPath(package))), (QStringList{"A", "C"}));

    struct Case
    {
        const char *name;
        QByteArray xml;
    };
    const Case broken[] = {
        {"malformed", "<media-types><inherited-media-type name=\"A\">"},
        {"not media XML", "<printers/>"},
        {"document type", "<!DOCTYPE media-types [<!ENTITY x \"y\">]><media-types>&x;</media-types>"},
        {"crowded element", crowdedElement("media-types", 1001)},
    };
    for (const Case &c : broken) {
        SCOPED_TRACE(c.name);
        // The fixture's write takes a path relative to its root, so the absolute path of media.xml
        // is converted back.
        folders.write(QDir(folders.root()).relativeFilePath(xmlPath(package)), c.xml);
        // Taken once the broken file is in place: the failed save must leave even that file as it
        // is, neither repaired nor replaced, and must not bring in b.icc.
        const auto snapshot = MediaFolders::snapshot(package.folder());
        LogCapture log;
        EXPECT_FALSE(package.writeCustomMedia(epsonMedia("B"), "Matte", profile("b.icc", "B"), {}, {}).ok());
        EXPECT_EQ(MediaFolders::snapshot(package.folder()), snapshot);
    }
}

} // namespace
