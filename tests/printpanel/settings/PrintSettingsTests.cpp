#include "PrintSettingsTest.h"

#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"

#include <limits>

// One choice runs down the whole chain (printer, media, quality, source,
// page size) but is announced once, when the settings and the print info
// agree again: a reader never sees half a choice.
TEST_F(PrintSettingsTest, AChoiceIsAnnouncedOnceWhole)
{
    const std::shared_ptr<MVXPrinter> studio = printers.addP800();
    makeSettings();
    ASSERT_EQ(settings->selectedPrinter(), nullptr);

    QStringList seen;
    QObject::connect(settings.get(), &MVXPrintSettings::changed, settings.get(), [&] {
        const std::shared_ptr<MVXPaperSource> source = settings->selectedPaperSource();
        seen.append(source ? source->name() + QLatin1Char('/') + info().printSource() : QStringLiteral("no source"));
    });
    model.inStep([&] { settings->setSelectedPrinter(studio); });
    EXPECT_EQ(seen, QStringList{"manual/manual"});
    EXPECT_EQ(storedNames(), (QStringList{kStudio, "Epson Premium Glossy", "Normal", "manual"}));

    model.inStep([&] { settings->outputOptions().setNumberOfCopies(4); });
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(info().numberOfCopiesValue(), 4);
}

// Whether the document is on roll paper has one answer: the selected paper
// source's, and without a source the document's page (a roll page has no end).
TEST_F(PrintSettingsTest, RollPaperIsTheSourcesAnswerElseThePages)
{
    const struct
    {
        const char *name;
        bool printer;
        const char *source;
        double pageHeight;
        bool roll;
    } cases[] = {
        {"no source, a sheet", false, "", 841.89, false},
        {"no source, a roll page", false, "", std::numeric_limits<double>::infinity(), true},
        {"a roll source", true, "roll", 841.89, true},
        {"a sheet source", true, "sheet", 841.89, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ConfiguredPrintersFixture ownPrinters;
        ModelBuilder ownModel;
        if (c.printer)
            ownPrinters.addP800();
        {
            const store::UndoRegistrationBlocker noUndo(&ownModel.context());
            MVXPrintInfo *stored = ownModel.document()->printInfo();
            stored->setPageSize(QSizeF(595.28, c.pageHeight));
            if (c.printer) {
                stored->setPrinterName(kStudio);
                stored->setPrintMedia(QStringLiteral("Epson Premium Glossy"));
                stored->setPrintQuality(QStringLiteral("Normal"));
                stored->setPrintSource(QString::fromLatin1(c.source));
            }
        }
        const MVXPrintSettings own(ownModel.document(), ownPrinters.manager(),
                                   platform::NotificationCenter::defaultCenter());
        EXPECT_EQ(own.selectedPaperSource() != nullptr, c.printer);
        EXPECT_EQ(own.isRollPaper(), c.roll);
    }
}
