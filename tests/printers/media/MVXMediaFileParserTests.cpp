/*
 * Checks how MVXMediaFileParser turns a media XML document, with the names CSV and profile files
 * beside it, into a list of dictionaries. Each test works in a temporary folder and parses either
 * a file in it or bytes given directly. Well-formed input is compared map by map, so an unexpected
 * key fails as surely as a missing one. Damaged or refused input is judged by what is left in the
 * list and by the messages caught in a LogCapture, which has to exist before the parser runs.
 */
#include "printers/media/MVXMediaFileParser.h"

#include "LogCapture.h"
#include "CrowdedXml.h"
#include "MediaFolderFixtures.h"
#include "SupportFolderFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The path is turned into a file URL, as the parser gives it. An invalid colorspace still leaves
// its key in the map, so the expected entry has "colorspace" without a value rather than no such
// key.
QVariantMap profile(const QVariant &colorspace, const char *inkSet, const QString &path)
{
    return {{"colorspace", colorspace}, {"ink-set", inkSet}, {"url", QUrl::fromLocalFile(path)}};
}

class MVXMediaFileParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Expected paths are compared as text. The temporary directory may be reached through a
        // symbolic link, so its resolved form is used to build them.
        folder = QDir(dir.path()).canonicalPath();
    }

    QString profilePath(const char *name) const { return folder + "/Profiles/" + name; }

    // Removes the folder and everything the test wrote when the fixture is destroyed.
    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(MVXMediaFileParserTest, ReadsAMediaFolder)
{
    MediaFolderFixtures::writeMediaFolder(folder, MediaFolderFixtures::mediaXml());
    // Must stand before the parse, since the two messages counted at the end are logged during it.
    LogCapture log;
    const QVariantList media = MVXMediaFileParser::parseMediaXMLFileAtURL("media.xml", folder);
    // Stops the test here if the number is wrong, because the checks below index entries 0 to 3.
    ASSERT_EQ(media.size(), 4);

    // Counts, resolutions and types are expected as numbers, but the microweave values as text,
    // just as written in the XML.
    const QVariantMap normal{
        {"name", "Normal"},
        {"htm-pixel-doubling", 2},
        {"print-quality", 3},
        {"source-resolution", QVariantMap{{"source_resolution_horizontal", 720}, {"source_resolution_vertical", 360}}},
        {"print-resolution", QVariantMap{{"print_resolution_horizontal", 1440}, {"print_resolution_vertical", 720}}},
        {"num-print-passes", 4},
        {"halftone-type", 5},
        {"bits-per-color", 2},
        {"bit-depth", 16},
        {"microweave", QVariantMap{{"mw", "1"}, {"sp", "0"}, {"hs", "2"}}},
        {"abwm-ink-set", "PK"},
        // The profile whose file leads out of "Profiles" is left out.
        {"color-profiles", QVariantList{profile("rgb", "PK", profilePath("glossy.icc")),
                                        profile(QVariant(), "MK", profilePath("glossy.icc"))}},
    };
    // Each refused source has only the keys its rule gives: "sheet" has nothing but a name, "roll"
    // has no quality setting. The ids differ as well: media-type-id is a number, while the
    // paper-type-id of the canvas further down stays the text "0x2A".
    const QVariantMap glossy{
        {"media-type", "PGPP"},
        // An entity and a CDATA section do not cut the title.
        {"descriptive-name", "Premium & Glossy <Photo> Paper"},
        {"group-name", "Glossy"},
        {"logo", folder + "/logo"},
        {"media-type-id", 12},
        {"disallow-ink-set", QVariantList{"MK"}},
        {"disallow-paper-source",
         QVariantList{QVariantMap{{"name", "roll"}, {"borderless", "true"}},
                      QVariantMap{{"name", "manual"}, {"borderless", "false"}, {"quality-setting", "high"}},
                      QVariantMap{{"name", "sheet"}}}},
        {"quality-settings", QVariantList{normal, QVariantMap{{"name", "High"}}}},
        {"media-options", QVariantMap{{"duty", -3},
                                      {"feeding-offset", 12},
                                      {"path-delay-time", 5},
                                      {"paper-thickness", 3},
                                      {"vacuum-intensity", 60},
                                      {"platen-gap-mode", 2},
                                      {"roll-tension-mode", 1},
                                      {"n-times-overprint", 3},
                                      {"bidirectional-print", 0},
                                      {"page-ink-drying-time", 7},
                                      {"cutting-adjustment-mode", 4},
                                      {"roll-paper-margin", 8}}},
        {"paper-white-override", QVariantMap{{"l", "95.1"}, {"a", "0.2"}, {"b", "-1.5"}}},
    };
    EXPECT_EQ(media.at(0).toMap(), glossy);

    // The descriptive name replaces the CSV's quoted one.
    const QVariantMap luster{{"media-type", "PLPP"},
                             {"descriptive-name", "Luster Pro"},
                             {"group-name", "Photo"},
                             {"logo", folder + "/logo"},
                             {"not-recommended", true},
                             {"media-options", QVariantMap{{"path-delay-time", 9}}},
                             {"quality-settings", QVariantList{}}};
    // A media without any quality settings still gets the key with an empty list.
    EXPECT_EQ(media.at(1).toMap(), luster);

    // A later CSV line without a name takes "Canvas" away.
    const QVariantMap canvas{{"media-type", "CNVS"},         {"base-type", "canvas-base"},
                             {"group-name", "Photo"},        {"logo", folder + "/logo"},
                             {"paper-type-id", "0x2A"},      {"quality-settings", QVariantList{}}};
    // The map has no "descriptive-name" key, so a name that was taken away must be absent and not
    // merely empty.
    EXPECT_EQ(media.at(2).toMap(), canvas);

    // A media built on another one names it in "inherited-from" and has no media-type, group or
    // logo of its own here.
    const QVariantMap inherited{
        {"inherited-from", "PGPP"},
        {"descriptive-name", "My Glossy"},
        {"quality-settings",
         QVariantList{QVariantMap{{"name", "Normal"},
                                  {"color-profiles", QVariantList{profile("rgb", "PK", profilePath("mine.icc"))}}}}}};
    EXPECT_EQ(media.at(3).toMap(), inherited);

    // An unknown tag is reported once and skipped; the media around it are still read.
    EXPECT_EQ(log.count("unparsed media tag: sparkle"), 1);
    EXPECT_EQ(log.count("Colour profile ../media.xml is not a file"), 1);
}

TEST_F(MVXMediaFileParserTest, NamesAndGroups)
{
    // An empty csv means that no names file is written at all, so those rows also cover a folder
    // without one.
    struct Case
    {
        const char *name;
        QByteArray xml;
        QByteArray csv;
        QString descriptiveName;
        QString groupName;
    };
    // Names are overwritten in the order they are met: the CSV gives "Alpha", the title "T" and
    // the descriptive-name element "D", and D stays. In the row with character references the text
    // reaches the parser in pieces, and &#233; and &#xE9; both stand for "é". A CSV that cannot be
    // decoded costs the media its name but does not remove it from the list.
    const Case cases[] = {
        {"no group anywhere", "<media-types><media-type name=\"A\"/></media-types>", {}, {}, "Common"},
        {"group of the list", "<media-types mvx-groupname=\"Fine Art\"><media-type name=\"A\"/></media-types>", {},
         {}, "Fine Art"},
        {"name from the CSV", "<media-types><media-type name=\"A\"/></media-types>", "A;Alpha\n", "Alpha", "Common"},
        {"last name wins", "<media-types><media-type name=\"A\"><title>T</title>"
                           "<MorvaneImaging:descriptive-name name=\"D\"/></media-type></media-types>",
         "A;Alpha\n", "D", "Common"},
        {"title in chunks", "<media-types><media-type name=\"A\"><title>R&#233;sum&#xE9; &lt;1&gt;</title>"
                            "</media-type></media-types>",
         {}, QString::fromUtf8("Résumé <1>"), "Common"},
        {"CSV that is not UTF-8", "<media-types><media-type name=\"A\"/></media-types>", "A;\xff\xfe\n", {}, "Common"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each row keeps the names file of one row from naming the "A" of the next.
        QTemporaryDir caseDir;
        if (!c.csv.isEmpty())
            SupportFolderFixture::write(caseDir.path(), "media_names.csv", c.csv);
        LogCapture log;
        const QVariantList media = MVXMediaFileParser::parseMediaXMLData(c.xml, caseDir.path());
        ASSERT_EQ(media.size(), 1);
        const QVariantMap m = media.first().toMap();
        // toString gives an empty string for a missing key too, so the rows that expect no name
        // accept both an absent and an empty one.
        EXPECT_EQ(m.value("descriptive-name").toString(), c.descriptiveName);
        EXPECT_EQ(m.value("group-name").toString(), c.groupName);
        // Apart from the CSV the folder is empty, so there is no logo to point to.
        EXPECT_FALSE(m.contains("logo"));
    }
}

TEST_F(MVXMediaFileParserTest, DamagedAndHostileFiles)
{
    LogCapture log;
    // Broken part way: the media completed before the fault stay.
    const QVariantList partial = MVXMediaFileParser::parseMediaXMLData(
        "<media-types><media-type name=\"A\"/><media-type name=\"B\"><quality-settings name=\"N\">", folder);
    // "A" was closed before the text broke off, while "B" is still open inside its quality
    // settings and is dropped.
    ASSERT_EQ(partial.size(), 1);
    EXPECT_EQ(partial.first().toMap().value("media-type"), "A");
    EXPECT_GE(log.count("Error parsing Media-XML"), 1);

    // Missing files and names leading out of the folder read nothing.
    SupportFolderFixture::write(dir.path(), "outside.xml", "<media-types><media-type name=\"X\"/></media-types>");
    // The file lies one level above this folder, so both the relative and the absolute path below
    // name a file that really exists.
    const QString inner = folder + "/inner";
    ASSERT_TRUE(QDir().mkpath(inner));
    EXPECT_TRUE(MVXMediaFileParser::parseMediaXMLFileAtURL("media.xml", inner).isEmpty());
    EXPECT_TRUE(MVXMediaFileParser::parseMediaXMLFileAtURL("../outside.xml", inner).isEmpty());
    EXPECT_TRUE(MVXMediaFileParser::parseMediaXMLFileAtURL(folder + "/outside.xml", inner).isEmpty());
    // The same file is read when its own folder is given. The empty results above therefore come
    // from the folder rule and not from the file's content.
    EXPECT_EQ(MVXMediaFileParser::parseMediaXMLFileAtURL("outside.xml", folder).size(), 1);

    // A document type declaration (Qt would expand its entities, inside the
    // file or outside) or an element of very many attributes (Qt's time
    // grows with their square) reads nothing.
    SupportFolderFixture::write(folder, "secret.txt", "secret");
    for (const QByteArray &hostile :
         {QByteArray("<!DOCTYPE media-types [<!ENTITY s SYSTEM \"secret.txt\">]>"
                     "<media-types><media-type name=\"A\"><title>&s;</title></media-type></media-types>"),
          QByteArray("<!DOCTYPE media-types [<!ENTITY s \"expanded\">]>"
                     "<media-types><media-type name=\"A\"><title>&s;</title></media-type></media-types>"),
          "<media-types>" + crowdedElement("media-type", 1001) + "</media-types>"}) {
        SCOPED_TRACE(hostile.left(60).toStdString());
        // A capture of its own for each document, so that the error logged for the broken file
        // above is not counted again.
        LogCapture refusal;
        // Nothing at all may come back here, in contrast to the broken file, which keeps the media
        // completed before the fault.
        EXPECT_TRUE(MVXMediaFileParser::parseMediaXMLData(hostile, folder).isEmpty());
        EXPECT_GE(refusal.count("Error parsing Media-XML"), 1);
    }
}
