#include "ConfiguredPrintersFixture.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printpanel/settings/MVXPrintSettings.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        {
            store::ManagedObjectContext context(gen::documentModel());
            MVXPrintInfo *info = MVXDocument::insertInManagedObjectContext(&context)->printInfo();
            info->setPrinterName(c.stored.at(0));
            info->setPrintMedia(c.stored.at(1));
            info->setPrintQuality(c.stored.at(2));
            info->setPrintSource(c.stored.at(3));
            ASSERT_TRUE(context.saveAs(path).ok());
        }
        platform::Result<std::unique_ptr<store::ManagedObjectContext>> opened =
            store::ManagedObjectContext::open(gen::documentModel(), path, store::ManagedObjectContext::OpenMode::ReadWrite);
        ASSERT_TRUE(opened.ok());
        store::ManagedObjectContext &context = **opened;
        platform::UndoManager undo;
        undo.setGroupsByEvent(false);
        context.setUndoManager(&undo);
        MVXDocument *document = context.fetch<MVXDocument>().value(0);
        ASSERT_TRUE(document);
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
        context.setUndoManager(nullptr);
    }
}
