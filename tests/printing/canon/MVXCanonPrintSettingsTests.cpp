/*
 * Builds a print configuration from a full selection, has MVXCanonPrintSettings read it back, and
 * compares the fields one by one. The fixture makes the selection and turns it into the dictionary
 * that fromConfiguration takes together with a printer model and a table of page sizes. One test
 * follows the values through, the other removes one object at a time and expects an error that
 * names it.
 */
#include "printing/canon/MVXCanonPrintSettings.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXPaperSourceCanon.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/canon/MVXPrinterModelCanon.h"
#include "printers/manager/MVXPrinter.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include "CanonPrintFixtures.h"

#include <gtest/gtest.h>

namespace {

// A print configuration as the print palette makes it for the CPCA test model.
class MVXCanonPrintSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test goes on with
        // a model that is not valid.
        ASSERT_TRUE(_cpca.isValid());
        selection.printer = std::make_shared<MVXPrinter>(CanonModelFolder::Model6400, QStringLiteral("Canon"),
                                                         QStringLiteral("Canon LUCIA EX"), QStringLiteral("desk"),
                                                         QString(), 0);
        selection.media = _cpca.plainPaper();
        selection.quality = _cpca.plainPaper()->qualitySettingForName("Normal");
        selection.paperSource = std::make_shared<MVXPaperSourceCanon>(512, *_cpca.model()->handle());
        selection.pageSize = MVXPageSize::initWithRollWidthCustom(431.8, false);
        selection.finestDetails = true;
        selection.borderless = true;
        selection.copies = 4;
    }

    // Makes a new dictionary at each call, so a test can remove keys from its own without changing
    // what the next call returns.
    QVariantMap configuration() const
    {
        // The range and the 2 are fixed here; the 2 is the cut mode, which the settings must carry
        // as autoCutForMode(2).
        QVariantMap c = MVXPrintConfiguration::make(selection, MVXPageRange{0, 1}, 2, QStringLiteral("Doc"))
                            .value()
                            .dictionary();
        // User and host are not part of the selection, so they are put into the dictionary by hand
        // under their own keys.
        c.insert(MVXPrintConfiguration::UserKey, QStringLiteral("Ann"));
        c.insert(MVXPrintConfiguration::HostKey, QStringLiteral("desk.local"));
        return c;
    }

    canontest::CpcaTestModel _cpca;
    MVXPrintConfiguration::Selection selection;
};

} // namespace

TEST_F(MVXCanonPrintSettingsTest, TheConfigurationAndTheModelFillTheSettings)
{
    const QList<std::shared_ptr<MVXPageSize>> table{selection.pageSize};
    const auto settings = MVXCanonPrintSettings::fromConfiguration(configuration(), _cpca.model().get(), table);
    ASSERT_TRUE(settings.ok()) << qPrintable(settings.error().toString());
    EXPECT_EQ(settings->handle, _cpca.model()->handle());
    EXPECT_EQ(settings->media, selection.media);
    EXPECT_EQ(settings->quality, selection.quality);
    // Paper source and page size are shared pointers, so equality here means the very object of
    // the selection and not a copy with the same values.
    EXPECT_EQ(settings->paperSource, selection.paperSource);
    EXPECT_EQ(settings->pageSize, selection.pageSize);
    EXPECT_TRUE(settings->finestDetails);
    EXPECT_TRUE(settings->borderless);
    EXPECT_EQ(settings->autoCut, MVXPrintConfiguration::autoCutForMode(2));
    EXPECT_EQ(settings->copies, 4);
    EXPECT_EQ(settings->documentName, "Doc");
    EXPECT_EQ(settings->userName, "Ann");
    EXPECT_EQ(settings->hostName, "desk.local");
    EXPECT_EQ(settings->inkSetName, "Default"); // the model's name of the printer's ink set
    EXPECT_EQ(settings->pageSizeTable, table);
    EXPECT_FALSE(settings->hasAutomaticCuts) << "the run's pages tell that";

    // Another printer model has no device handle: the CPCA encoder refuses it.
    const auto noModel = MVXCanonPrintSettings::fromConfiguration(configuration(), nullptr, {});
    // A null model is no error at this stage: the settings are made, with an empty handle.
    ASSERT_TRUE(noModel.ok());
    EXPECT_FALSE(noModel->handle);
}

TEST_F(MVXCanonPrintSettingsTest, AMissingObjectIsNamed)
{
    for (const QString &key : {MVXPrintConfiguration::PrinterKey, MVXPrintConfiguration::MediaKey,
                               MVXPrintConfiguration::QualityKey, MVXPrintConfiguration::PaperSourceKey,
                               MVXPrintConfiguration::PageSizeKey}) {
        SCOPED_TRACE(qPrintable(key));
        QVariantMap incomplete = configuration();
        // Just one key is missing in each round, so the error can only be about that one.
        incomplete.remove(key);
        const auto settings = MVXCanonPrintSettings::fromConfiguration(incomplete, _cpca.model().get(), {});
        ASSERT_FALSE(settings.ok());
        EXPECT_TRUE(settings.error().description.contains("\"" + key + "\"")) << qPrintable(settings.error().toString());
    }
}
