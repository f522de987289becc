#include "ConfiguredPrintersFixture.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printpanel/settings/MVXPrintSettings.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTemporaryDir>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace {

// A document saved at `path` with the print info's names (printer queue,
// media, quality, source), opened again with an undo manager of its own.
struct ReopenedDocument
{
    std::unique_ptr<store::ManagedObjectContext> context;
    platform::UndoManager undo;
    MVXDocument *document = nullptr;

    ReopenedDocument(const QString &path, const QStringList &stored)
    {
        {
            store::ManagedObjectContext saved(gen::documentModel());
            MVXPrintInfo *info = MVXDocument::insertInManagedObjectContext(&saved)->printInfo();
            info->setPrinterName(stored.at(0));
            info->setPrintMedia(stored.at(1));
            info->setPrintQuality(stored.at(2));
            info->setPrintSource(stored.at(3));
            if (!saved.saveAs(path).ok())
                return;
        }
        platform::Result<std::unique_ptr<store::ManagedObjectContext>> opened = store::ManagedObjectContext::open(
            gen::documentModel(), path, store::ManagedObjectContext::OpenMode::ReadWrite);
        if (!opened.ok())
            return;
        context = std::move(opened).value();
        undo.setGroupsByEvent(false);
        context->setUndoManager(&undo);
        document = context->fetch<MVXDocument>().value(0);
    }
    ~ReopenedDocument()
    {
        if (context)
            context->setUndoManager(nullptr);
    }
};

} // namespace

// A saved document opens on exactly its settings and stays unedited; names
// that no longer resolve are chosen anew and written, as no undo step, and
// a printer that is not configured leaves everything as stored.
TEST(PrintSettingsRoundTrip, AReopenedDocumentShowsItsSettingsUnedited)
{
    const QString studio = QStringLiteral("Folvio_SC-P800_Series_IP_192.0.2.10");
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        QStringList stored;   // printer queue, media, quality, source
        QStringList selected; // media, quality, source; empty: no printer
        QStringList reopened; // the names the print info then holds
        bool edited;
    };
    const Case cases[] = {
        {"every name resolves", {studio, "Epson Premium Luster", "High", "sheet"},
         {"Epson Premium Luster", "High", "sheet"}, {studio, "Epson Premium Luster", "High", "sheet"}, false},
        {"a media that is gone", {studio, "Gone", "High", "sheet"}, {"Epson Premium Glossy", "High", "sheet"},
         {studio, "Epson Premium Glossy", "High", "sheet"}, true},
        {"a printer that is not configured", {"Folvio_SC-P900_IP_192.0.2.99", "Epson Premium Luster", "High", "sheet"},
         {}, {"Folvio_SC-P900_IP_192.0.2.99", "Epson Premium Luster", "High", "sheet"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Printers of their own: the media a printer used last counts.
        ConfiguredPrintersFixture printers;
        printers.addP800();
        const QString path = folder.filePath(QString::fromUtf8(c.name) + QStringLiteral(".folvio"));
        ReopenedDocument reopened(path, c.stored);
        ASSERT_TRUE(reopened.document);
        store::ManagedObjectContext &context = *reopened.context;
        platform::UndoManager &undo = reopened.undo;
        MVXDocument *document = reopened.document;
        ASSERT_FALSE(context.hasChanges());

        MVXPrintSettings settings(document, printers.manager(), platform::NotificationCenter::defaultCenter());
        if (c.selected.isEmpty()) {
            EXPECT_EQ(settings.selectedPrinter(), nullptr);
        } else {
            ASSERT_TRUE(settings.selectedMedia() && settings.selectedQuality() && settings.selectedPaperSource());
            EXPECT_EQ((QStringList{settings.selectedMedia()->mediaName(), settings.selectedQuality()->name(),
                                   settings.selectedPaperSource()->name()}),
                      c.selected);
        }
        MVXPrintInfo *info = document->printInfo();
        EXPECT_EQ((QStringList{info->printerName(), info->printMedia(), info->printQuality(), info->printSource()}),
                  c.reopened);
        EXPECT_EQ(context.hasChanges(), c.edited);
        EXPECT_FALSE(undo.canUndo());
        settings.removeObservers();
    }
}

// At a start the printers' models are read after the documents opened: the
// printers join one by one, and a document keeps its own printer, media,
// quality and source (before, the first printer to join was chosen, with its
// default quality and source, and the document opened edited; another
// printer of the same model stood in for one still waiting). A printer no
// longer configured gives way to the first that joins.
TEST(PrintSettingsRoundTrip, ADocumentOpenedBeforeItsPrinterKeepsItsSettings)
{
    const QString second = QStringLiteral("Folvio_SC-P800_Series_IP_192.0.2.11");
    const QString gone = QStringLiteral("Folvio_SC-P900_IP_192.0.2.99");
    const QString first = QStringLiteral("Folvio_SC-P800_Series_IP_192.0.2.10");
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        QString storedPrinter;
        QString selectedPrinter;
        bool edited;
    };
    const Case cases[] = {
        {"its printer joins second", second, second, false},
        {"its printer is gone", gone, first, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfiguredPrintersFixture printers;
        printers.addP800(QStringLiteral("Studio"), QStringLiteral("192.0.2.10"));
        printers.addP800(QStringLiteral("Second"), QStringLiteral("192.0.2.11"));
        const QString path = folder.filePath(QString::fromUtf8(c.name) + QStringLiteral(".folvio"));
        ReopenedDocument reopened(path, {c.storedPrinter, "Epson Premium Luster", "High", "sheet"});
        ASSERT_TRUE(reopened.document);
        store::ManagedObjectContext &context = *reopened.context;
        platform::UndoManager &undo = reopened.undo;
        MVXDocument *document = reopened.document;

        const std::unique_ptr<MVXManagePrinting> started = printers.managerOfTheNextStart();
        ASSERT_TRUE(started->configuredPrinters().isEmpty());
        MVXPrintSettings settings(document, *started, platform::NotificationCenter::defaultCenter());
        EXPECT_EQ(settings.selectedPrinter(), nullptr);
        QEventLoop modelsRead;
        QObject::connect(started.get(), &MVXManagePrinting::printerModelsChanged, &modelsRead, &QEventLoop::quit);
        if (started->isLoadingPrinterDefinitions())
            modelsRead.exec();
        ASSERT_EQ(started->configuredPrinters().size(), 2);

        ASSERT_TRUE(settings.selectedPrinter() && settings.selectedMedia() && settings.selectedQuality() &&
                    settings.selectedPaperSource());
        EXPECT_EQ(settings.selectedPrinter()->printingQueueName().toStdString(), c.selectedPrinter.toStdString());
        MVXPrintInfo *info = document->printInfo();
        EXPECT_EQ(info->printerName().toStdString(), c.selectedPrinter.toStdString());
        if (!c.edited) {
            const auto names = [](const QStringList &list) { return list.join(u" | ").toStdString(); };
            EXPECT_EQ(names({settings.selectedMedia()->mediaName(), settings.selectedQuality()->name(),
                             settings.selectedPaperSource()->name()}),
                      "Epson Premium Luster | High | sheet");
            EXPECT_EQ(names({info->printMedia(), info->printQuality(), info->printSource()}),
                      "Epson Premium Luster | High | sheet");
        }
        EXPECT_EQ(context.hasChanges(), c.edited);
        EXPECT_FALSE(undo.canUndo() && !c.edited);
        settings.removeObservers();
    }
}
