#include "PrintSettingsTest.h"

#include "document/model/MVXSection.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include "platform/UndoManager.h"

// The configuration of a run takes the settings' objects and options; a last
// page below the first is raised to it in the settings and the print info,
// as a named step, before the range is taken.
TEST_F(PrintSettingsTest, TheConfigurationRaisesTheLastPageToTheFirst)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("sheet"));
    model.page(9);
    {
        const store::UndoRegistrationBlocker noUndo(&model.context());
        info().setPagesAllValue(false);
        info().setPagesFromValue(7);
        info().setPagesToValue(5);
        info().setNumberOfCopiesValue(2);
    }
    makeSettings();
    ASSERT_FALSE(model.undoManager().canUndo());

    const platform::Result<MVXPrintConfiguration> built = settings->configurationWithAutoCutMode(2);
    ASSERT_TRUE(built.ok()) << qPrintable(built.error().description);
    EXPECT_EQ(built->pageRange, (MVXPageRange{6, 1}));
    EXPECT_EQ(info().pagesToValue(), 7);
    EXPECT_EQ(settings->outputOptions().pagesTo(), 7);
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("Change Print Settings"));
    EXPECT_EQ(built->printer, settings->selectedPrinter());
    EXPECT_EQ(built->media, settings->selectedMedia());
    EXPECT_EQ(built->pageSize, settings->selectedPageSize());
    EXPECT_EQ(built->copies, 2);
    EXPECT_EQ(built->autoCut, 3);
}

// The job is named after the document as its window names it, without the
// document extension; a document without a name is "Untitled".
TEST_F(PrintSettingsTest, TheJobIsNamedAfterTheDocument)
{
    printers.addP800();
    store(kStudio, QStringLiteral("Epson Premium Glossy"), QStringLiteral("Normal"), QStringLiteral("sheet"));
    makeSettings();
    const auto jobName = [this] {
        const platform::Result<MVXPrintConfiguration> built = settings->configurationWithAutoCutMode(4);
        return built.ok() ? built->document : built.error().description;
    };
    EXPECT_EQ(jobName(), QStringLiteral("Untitled"));
    settings->setDocumentDisplayName([] { return QStringLiteral("Holiday.folvio"); });
    EXPECT_EQ(jobName(), QStringLiteral("Holiday"));
    settings->setDocumentDisplayName([] { return QStringLiteral("Holiday.2024"); });
    EXPECT_EQ(jobName(), QStringLiteral("Holiday.2024"));
}

// Without a printer (or any other selection), or without a page to print,
// there is no configuration, and asking why changes nothing.
TEST_F(PrintSettingsTest, NoConfigurationWithoutASelectionOrAPage)
{
    makeSettings();
    EXPECT_EQ(settings->configurationProblem(), QStringLiteral("No printer is selected."));
    const platform::Result<MVXPrintConfiguration> noPrinter = settings->configurationWithAutoCutMode(4);
    ASSERT_FALSE(noPrinter.ok());
    EXPECT_EQ(noPrinter.error().description, QStringLiteral("No printer is selected."));

    printers.addP800();
    EXPECT_EQ(settings->configurationProblem(), std::nullopt);

    {
        const store::UndoRegistrationBlocker noUndo(&model.context());
        info().setPagesAllValue(false);
        info().setPagesFromValue(3);
        info().setPagesToValue(2);
        model.section()->removePage(model.page(0));
    }
    ASSERT_EQ(model.document()->numberOfPages(), 0);
    EXPECT_EQ(settings->configurationProblem(), QStringLiteral("There is no page to print."));
    EXPECT_EQ(info().pagesToValue(), 2) << "asking raised nothing";
    EXPECT_FALSE(settings->configurationWithAutoCutMode(4).ok());
}
