/*
 * Checks how a media package decides whether it suits a printer. The package folder carries a list
 * of colour workflows and a list of makers and models, whose fields are wildcard patterns, and the
 * violet mark in the folder name must agree with the printer's ink. The pattern and the list
 * reader are tested alone first, then the whole decision on folders that the fixture writes.
 */
#include "media/packages/MVXCsvReader.h"
#include "media/packages/MVXGlobPattern.h"
#include "media/packages/MVXMediaPackage.h"
#include "printers/models/MVXPrinterModelEpson.h"

#include "LogCapture.h"
#include "MediaFolders.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

MVXPrinterModelEpson model(const QString &manufacturer, const QString &name, int inkType,
                           const QString &workflow)
{
    MVXPrinterModelEpson model(QVariantMap{
        {"manufacturer", manufacturer}, {"model", name}, {"color-workflow-type", workflow}});
    model.setEpsonInkType(inkType);
    return model;
}

// Ink type 1 is the standard ink; the violet cases below pass 2.
MVXPrinterModelEpson epson(const QString &name, int inkType = 1)
{
    return model("EPSON", name, inkType, "rgb");
}

TEST(MVXGlobPatternTest, WildcardsMatchWithoutRegardToCase)
{
    struct Case
    {
        const char *pattern;
        const char *text;
        bool matches;
    };
    // A pattern has to cover the whole text: "SC-P?00" fits the seven characters of "SC-P800" but
    // leaves one over in "SC-P8000". Only * and ? are special; a dot or a bracket stands for
    // itself, and a trailing space counts.
    const Case cases[] = {
        {"SC-P*", "SC-P800", true},        {"SC-P*", "sc-p600", true},      {"SC-P*", "SC-", false},
        {"SC-P?00", "SC-P800", true},      {"SC-P?00", "SC-P8000", false},  {"*", "", true},
        {"EPSON", "epson", true},          {"EPSON", "EPSON ", false},      {"*800", "SC-P800", true},
        {"a*b*c", "aXXbYYc", true},        {"a*b*c", "aXXcYYb", false},     {".*", "anything", false},
        {"[A-Z]*", "SC-P800", false},      {"**?", "x", true},              {"?", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(MVXGlobPattern(QString::fromUtf8(c.pattern)).matches(QString::fromUtf8(c.text)), c.matches);
    }
}

TEST(MVXCsvReaderTest, QuotedFieldsSeparatorsAndBlankLines)
{
    // Mixes both line endings and leaves the last line without one. The blank line yields no
    // record, a quoted semicolon belongs to its field, and a doubled quote inside quotes stands
    // for one.
    const auto records = MVXCsvReader::records(
        QStringLiteral("EPSON;SC-P*\r\n\n\"Maker; Inc\";\"say \"\"hi\"\"\"\nlast;;x"));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0], (QStringList{"EPSON", "SC-P*"}));
    EXPECT_EQ(records[1], (QStringList{"Maker; Inc", "say \"hi\""}));
    EXPECT_EQ(records[2], (QStringList{"last", "", "x"}));
}

class CompatibilityTest : public ::testing::Test
{
protected:
    // A package folder with the given lists; nullopt leaves a list out.
    MVXMediaPackage package(const QString &name, std::optional<QByteArray> workflows,
                            std::optional<QByteArray> printers)
    {
        const QString folder = QStringLiteral("Folvio/PrintMedia/") + name;
        folders.write(folder + "/media.xml", "<media-types/>");
        if (workflows)
            folders.write(folder + "/color_workflow_type.csv", *workflows);
        if (printers)
            folders.write(folder + "/compatible_printers.csv", *printers);
        return MVXMediaPackage(folders.path(folder));
    }

    MediaFolders folders;
};

TEST_F(CompatibilityTest, ListsAndVioletInkDecide)
{
    struct Case
    {
        const char *name;
        const char *folder;
        std::optional<QByteArray> workflows;
        std::optional<QByteArray> printers;
        MVXPrinterModelEpson model;
        bool compatible;
    };
    // The lists act differently when absent: without workflows the package is refused, without
    // printers the model is not restricted. One matching record is enough, so "r?b" on the second
    // line counts although "cmyk" on the first does not fit.
    const Case cases[] = {
        {"wildcard model", "A.mediapkg", "rgb", "EPSON;SC-P*", epson("SC-P800"), true},
        {"wildcard any case", "A.mediapkg", "rgb", "EPSON;SC-P*", model("Epson", "sc-p600", 1, "RGB"), true},
        {"other maker", "A.mediapkg", "rgb", "EPSON;SC-P*", model("Canon", "SC-P800", 1, "rgb"), false},
        {"second record", "A.mediapkg", "rgb", "Canon;PRO-*\nEPSON;SC-P800", epson("SC-P800"), true},
        {"workflow pattern", "A.mediapkg", "cmyk\nr?b", "EPSON;*", epson("SC-P800"), true},
        {"workflow mismatch", "A.mediapkg", "cmyk", "EPSON;*", epson("SC-P800"), false},
        {"no workflow list", "A.mediapkg", std::nullopt, "EPSON;*", epson("SC-P800"), false},
        {"no printer list", "A.mediapkg", "rgb", std::nullopt, epson("anything"), true},
        {"violet package, standard ink", "P_vio.mediapkg", "rgb", std::nullopt, epson("SC-P800"), false},
        {"violet package, violet ink", "P_vio.mediapkg", "rgb", std::nullopt, epson("SC-P800", 2), true},
        {"standard package, violet ink", "A.mediapkg", "rgb", std::nullopt, epson("SC-P800", 2), false},
        {"record with one field", "A.mediapkg", "rgb", "EPSON", epson("SC-P800"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The cases share one set of folders, so each gets a parent folder of its own; otherwise a
        // list from an earlier "A.mediapkg" would still lie where a later case leaves it out. The
        // parent's name must not count: "standard_package,_violet_ink" contains "_vio", yet the
        // package in it is a standard one.
        const QString name = QStringLiteral("%1/%2").arg(QString::fromUtf8(c.name).replace(' ', '_'), c.folder);
        EXPECT_EQ(package(name, c.workflows, c.printers).isCompatibleWithPrinter(c.model), c.compatible);
    }
}

TEST_F(CompatibilityTest, MissingListsAreLoggedWithTheFolder)
{
    LogCapture log;
    EXPECT_FALSE(package("NoWorkflow.mediapkg", std::nullopt, std::nullopt).isCompatibleWithPrinter(epson("X")));
    EXPECT_EQ(log.count("Workflow not rgb at"), 1);
    EXPECT_TRUE(package("NoPrinters.mediapkg", "rgb", std::nullopt).isCompatibleWithPrinter(epson("X")));
    // This count covers both calls above. The first package lacks the printer list too, but its
    // missing workflow list has already settled the answer.
    EXPECT_EQ(log.count("No compatible_printers at"), 1);
}

} // namespace
