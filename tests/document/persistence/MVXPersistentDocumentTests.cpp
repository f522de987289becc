/*
 * Exercises a persistent document from creation to closing: which window it shows, what its store
 * holds after opening, saving, duplicating or failing, and which notifications it sends. Each test
 * gets a fresh temporary folder, a fake shell that supplies the windows, and a controller built on
 * that shell. Tests act as the user would, by finishing or cancelling the fake wizard or closing a
 * fake window, and then look at the document, the shell's counters and the file on disk. Files are
 * read back through a separate context or as raw bytes, so that memory and disk are not confused.
 * Closed documents stay alive until posted events are drained, and several tests depend on reading
 * them in between.
 */
#include "document/image/MVXImage.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/model/MVXPage.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreError.h"
#include "platform/UserDefaults.h"

#include "FakeDocumentShell.h"
#include "FakeMainWindow.h"
#include "FakeStartWizard.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using OpenMode = store::ManagedObjectContext::OpenMode;

// The state of a document's window list, reduced to one value so that table rows can compare it.
enum class Shown { Nothing, FirstStart, Wizard, DocumentWindow };

// The paper size is in units of 72 to the inch, as the roll widths further down show: 936 / 72 =
// 13 and 1368 / 72 = 19 inches. The size is finite in both directions, so layouts that need a page
// length work with it.
const FakeStartWizard::Choices wizardChoices = {"Canon_PRO_1000", "Photo Paper Pro Luster", "Rear Tray", "Highest",
                                                "A3+",            QSizeF(936, 1368),       true};

// Holds what a test needs to make and open documents without real windows, plus helpers to inspect
// them.
class PersistentDocument : public ::testing::Test
{
protected:
    ~PersistentDocument() override
    {
        // Resetting the controller by hand, instead of leaving it to member destruction, lets the
        // events its teardown posts be delivered while the shell and the folder still exist.
        controller.reset();
        drain();
    }

    // Windows and documents that were let go are destroyed now.
    static void drain() { QCoreApplication::sendPostedEvents(); }

    // Only builds the address inside the temporary folder; the file need not exist, which the
    // tests for missing files and for Save As rely on.
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    // A document file whose store holds a root entity, written without any document window.
    QUrl storedDocument(const QString &name = QStringLiteral("stored.folvio"))
    {
        // The context starts in memory and reaches the disk only through saveAs. It ends with this
        // function, so a test that opens the file afterwards does not share it with the writer.
        store::ManagedObjectContext context(gen::documentModel());
        MVXDocument::insertInManagedObjectContext(&context);
        EXPECT_TRUE(context.saveAs(dir.filePath(name)).ok());
        return url(name);
    }

    // Classifies by the dynamic type of the window, so it works for whatever the shell handed out.
    static Shown shown(const MVXPersistentDocument *document)
    {
        const QList<MVXWindow *> windows = document->windowControllers();
        if (windows.isEmpty())
            return Shown::Nothing;
        // More than one window fails the test but does not stop it; the first window is then
        // classified.
        EXPECT_EQ(windows.size(), 1);
        if (dynamic_cast<FakeStartWizard *>(windows.first()))
            return Shown::Wizard;
        if (dynamic_cast<FakeMainWindow *>(windows.first()))
            return Shown::DocumentWindow;
        // This is the remaining case: a window that is neither the wizard nor the main window
        // counts as the first-start window, without a type check of its own.
        return Shown::FirstStart;
    }
    // Gives the document's window only if it is the sole one and of the type asked for, and null
    // otherwise. Most callers use the result directly, so the document must already have reached
    // the state that shows this window.
    template<typename Window>
    static Window *window(const MVXPersistentDocument *document)
    {
        const QList<MVXWindow *> windows = document->windowControllers();
        return windows.size() == 1 ? dynamic_cast<Window *>(windows.first()) : nullptr;
    }

    // A new document whose wizard the user finished.
    MVXPersistentDocument *newFinishedDocument()
    {
        // Needs a shell that reports a printer: without one a new document shows the first-start
        // window, and there would be no wizard to finish.
        MVXPersistentDocument *document = controller->newDocument();
        window<FakeStartWizard>(document)->finish(wizardChoices);
        return document;
    }

    // The pages' previews in the file at `url`, as read by a reader of its own.
    static QList<QSize> previewSizes(const QUrl &url)
    {
        QList<QSize> sizes;
        // A second, read-only context sees only what was committed to the file, not the unsaved
        // state of the document under test. Failure yields an empty list besides the failed
        // expectation.
        auto opened = store::ManagedObjectContext::open(gen::documentModel(), url.toLocalFile(), OpenMode::ReadOnly);
        EXPECT_TRUE(opened.ok());
        if (!opened)
            return sizes;
        const QList<MVXDocument *> roots = opened.value()->fetch<MVXDocument>();
        EXPECT_EQ(roots.size(), 1);
        // Sizes are enough to identify a preview, because the fake thumbnail writer draws a
        // different size for each save and page. A page whose preview does not decode gives an
        // invalid size and so matches no expected one.
        for (MVXPage *page : roots.value(0)->pages())
            sizes << QImage::fromData(page->preview(), "JPEG").size();
        return sizes;
    }

    // Members are destroyed in reverse order, so the controller must stay declared after the shell
    // it refers to, and the folder before both.
    QTemporaryDir dir;
    FakeDocumentShell shell;
    std::unique_ptr<MVXDocumentController> controller = std::make_unique<MVXDocumentController>(shell);
};

// Runs each combination of printer, stored file and user action through the same checks, since the
// window shown depends on all three together.
TEST_F(PersistentDocument, TheWindowFollowsPrintersStoreAndWizard)
{
    // What the user does after the document has appeared. The two combined steps change the
    // printers first, so that the document meets the new situation when its window closes.
    enum class Step { None, FinishWizard, CancelWizard, CloseFirstStart, AddPrinterAndCloseFirstStart,
                      RemovePrintersAndFinishWizard };
    struct Row
    {
        const char *name;
        bool printers;
        bool stored;
        Step step;
        Shown shown;
        // Whether the document has its root entity. A stored document has it from opening, even
        // behind the first-start window; a new one gets it only when the wizard is finished.
        bool hasRoot;
        // Whether the controller still lists the document; isClosed() must say the opposite.
        bool open;
    };
    // Take "wizard finished after the printers went": the wizard appears because a printer was
    // there, finishing it creates the root, and the document then returns to the first-start
    // window because no printer is left. So a root can exist without a document window.
    const Row rows[] = {
        {"no printer, new document", false, false, Step::None, Shown::FirstStart, false, true},
        {"no printer, stored document", false, true, Step::None, Shown::FirstStart, true, true},
        {"printer and stored document", true, true, Step::None, Shown::DocumentWindow, true, true},
        {"printer and new document", true, false, Step::None, Shown::Wizard, false, true},
        {"wizard finished", true, false, Step::FinishWizard, Shown::DocumentWindow, true, true},
        {"wizard cancelled", true, false, Step::CancelWizard, Shown::Nothing, false, false},
        {"first start closed without printer", false, false, Step::CloseFirstStart, Shown::FirstStart, false, true},
        {"first start closed with a printer, stored", false, true, Step::AddPrinterAndCloseFirstStart,
         Shown::DocumentWindow, true, true},
        {"first start closed with a printer, new", false, false, Step::AddPrinterAndCloseFirstStart, Shown::Wizard,
         false, true},
        {"wizard finished after the printers went", true, false, Step::RemovePrintersAndFinishWizard,
         Shown::FirstStart, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before the document is made or opened, as the first window is chosen at that
        // point.
        shell.setHasConfiguredPrinters(row.printers);
        MVXPersistentDocument *document = nullptr;
        if (row.stored) {
            auto opened = controller->openDocumentWithContentsOfURL(storedDocument());
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().toString());
            document = *opened;
        } else {
            document = controller->newDocument();
        }
        switch (row.step) {
        case Step::None:
            break;
        case Step::FinishWizard:
            window<FakeStartWizard>(document)->finish(wizardChoices);
            break;
        case Step::CancelWizard:
            window<FakeStartWizard>(document)->cancel();
            break;
        case Step::CloseFirstStart:
            // Without a printer, closing this window does not close the document; the row expects
            // a first-start window to be there again.
            window<FakeFirstStartWindow>(document)->closeByUser();
            break;
        case Step::AddPrinterAndCloseFirstStart:
            // The printer has to be there before the window closes, because closing is what makes
            // the document look again and move on to the wizard or the document window.
            shell.setHasConfiguredPrinters(true);
            window<FakeFirstStartWindow>(document)->closeByUser();
            break;
        case Step::RemovePrintersAndFinishWizard:
            shell.setHasConfiguredPrinters(false);
            window<FakeStartWizard>(document)->finish(wizardChoices);
            break;
        }
        // In the cancelled row the document has already closed itself, yet the object may still be
        // read here because it is destroyed no earlier than the drain at the end of the loop.
        EXPECT_EQ(shown(document), row.shown);
        // The document hears the first-start window and the wizard close, not its own window.
        for (const MVXWindow *window : document->windowControllers())
            EXPECT_EQ(window->delegate(), row.shown == Shown::DocumentWindow ? nullptr : document);
        EXPECT_EQ(document->document() != nullptr, row.hasRoot);
        EXPECT_EQ(document->mainWindowController() != nullptr, row.shown == Shown::DocumentWindow);
        EXPECT_EQ(controller->documents().contains(document), row.open);
        EXPECT_EQ(document->isClosed(), !row.open);
        // Clears the controller so that the next row starts with no documents, and lets go of the
        // stored file, whose name the rows share.
        controller->closeAllDocuments();
        drain();
        EXPECT_TRUE(controller->documents().isEmpty());
    }
}

// Follows the values entered in the wizard into the print info of the newly created root entity.
TEST_F(PersistentDocument, TheWizardsChoicesBecomeANewDocumentsPrintSettings)
{
    MVXPersistentDocument *document = newFinishedDocument();
    // Fetching from the context, rather than asking the document, also proves that finishing the
    // wizard inserted exactly one root and that the document points to that one.
    const QList<MVXDocument *> roots = document->managedObjectContext()->fetch<MVXDocument>();
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(document->document(), roots.first());
    const MVXPrintInfo *info = roots.first()->printInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->printerName(), wizardChoices.printerName);
    EXPECT_EQ(info->printMedia(), wizardChoices.mediaName);
    EXPECT_EQ(info->printSource(), wizardChoices.sourceName);
    EXPECT_EQ(info->printQuality(), wizardChoices.qualityName);
    EXPECT_EQ(info->printSizeName(), wizardChoices.sizeName);
    EXPECT_EQ(info->pageSize(), wizardChoices.paperSize);
    EXPECT_TRUE(info->printFinestDetailsValue());
    // The document's set-up laid it out for the chosen size.
    ASSERT_TRUE(roots.first()->currentSection());
    EXPECT_EQ(roots.first()->pages().size(), 1);
    // Making the document is no step the user undoes, nor work of theirs that
    // closing would lose.
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
    // One wizard and one main window, shown once, means that finishing the wizard replaced the
    // window without making spare ones.
    EXPECT_EQ(shell.wizardsMade(), 1);
    EXPECT_EQ(shell.mainWindowsMade(), 1);
    EXPECT_EQ(window<FakeMainWindow>(document)->timesShown(), 1);
}

// Pictures of two shapes, written as PNG files into `folder`, ready to place.
QList<MVXImportedImage> placeablePictures(const QTemporaryDir &folder)
{
    QList<MVXImportedImage> pictures;
    // One landscape and one portrait picture, so a layout has to cope with both orientations. The
    // size goes into the file name, which keeps the two files apart; a later call with the same
    // folder writes the same names again.
    for (const QSize size : {QSize(60, 40), QSize(40, 60)}) {
        const QString path = folder.filePath(QStringLiteral("picture %1x%2.png").arg(size.width()).arg(size.height()));
        QImage bitmap(size, QImage::Format_RGB32);
        bitmap.fill(Qt::darkCyan);
        EXPECT_TRUE(bitmap.save(path, "PNG"));
        // The import takes a file address, so the bitmap must have been saved before this line.
        pictures << MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
    }
    return pictures;
}

// The images of the document's section that no cell on a page shows.
qsizetype imagesOnNoPage(MVXDocument *document)
{
    // Counts images, not contents: an image shown in several cells is still one image.
    qsizetype hidden = 0;
    for (MVXImage *image : document->currentSection()->images()) {
        const QList<MVXImageContent *> contents = image->imageContents();
        // One content in a cell that belongs to a page is enough. An image without contents counts
        // as hidden, since any_of is false for an empty list, and so does one whose cell has no
        // page.
        const bool onAPage = std::any_of(contents.cbegin(), contents.cend(), [](const MVXImageContent *content) {
            return content->cell() && content->cell()->page();
        });
        hidden += onAPage ? 0 : 1;
    }
    return hidden;
}

// Checks the layout chosen during set-up for a sheet and for rolls, first by asking the root
// whether it fits and then by placing pictures and looking for them on the pages.
TEST_F(PersistentDocument, ANewDocumentsLayoutFitsThePaperChosenInTheWizardAndShowsPlacedPictures)
{
    // A roll has a fixed width but no end, which the paper size expresses as an infinite height.
    const double infinity = std::numeric_limits<double>::infinity();
    // Sizes count 72 units to the inch: 8 x 72 = 576 and 44 x 72 = 3168 for the rolls, and 210 mm
    // / 25.4 x 72 = 595.2756 for the width of A4.
    const struct
    {
        const char *name;
        QSizeF paper;
    } cases[] = {
        {"A4 sheet", QSizeF(595.2756, 841.8898)},
        {"8 inch roll", QSizeF(576, infinity)},
        {"44 inch roll", QSizeF(3168, infinity)},
    };
    for (const auto &paper : cases) {
        SCOPED_TRACE(paper.name);
        MVXPersistentDocument *document = controller->newDocument();
        // Copied so that only the paper differs from the shared choices.
        FakeStartWizard::Choices choices = wizardChoices;
        choices.paperSize = paper.paper;
        window<FakeStartWizard>(document)->finish(choices);
        MVXDocument *root = document->document();
        ASSERT_TRUE(root);
        const MVXLayout *layout = root->currentSection()->layout();
        ASSERT_TRUE(layout);
        EXPECT_TRUE(root->layoutFitsPaper(*layout)) << layout->name().toStdString();
        // Choosing the layout was part of making the document.
        EXPECT_FALSE(document->undoManager()->canUndo());

        // The recorder has to exist before the pictures are placed, and it is limited to this root
        // so that other documents cannot add to its count.
        const NotificationRecorder notShown(MVXImagesNotShownNotification, root);
        root->addImagesToPageAtImageIndexMousePosition(placeablePictures(dir), nullptr, ~quint64(0), {});
        ASSERT_EQ(root->currentSection()->images().size(), 2);
        EXPECT_EQ(imagesOnNoPage(root), 0);
        EXPECT_EQ(notShown.count(), 0);
        // Closing and draining in each round keeps one document at a time, so a case cannot be
        // affected by the one before it.
        document->close();
        drain();
    }
}

// The opposite of the previous test: a layout that does not suit the paper is forced onto the
// section, to see what happens to pictures that get no cell.
TEST_F(PersistentDocument, PicturesPlacedWhereTheLayoutCannotShowThemAreKeptAndAnnounced)
{
    MVXPersistentDocument *document = controller->newDocument();
    FakeStartWizard::Choices choices = wizardChoices;
    choices.paperSize = QSizeF(576, std::numeric_limits<double>::infinity());
    window<FakeStartWizard>(document)->finish(choices);
    MVXDocument *root = document->document();
    ASSERT_TRUE(root);
    // One image a page needs a page length: no cell on a roll.
    const MVXLayout *single = MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier(QStringLiteral("grid_single"));
    ASSERT_TRUE(single);
    // The shared manager's layout is a template, so the section receives a copy that lives in the
    // document's own context.
    root->currentSection()->setLayout(single->copyToManagedObjectContext(document->managedObjectContext()));

    const NotificationRecorder notShown(MVXImagesNotShownNotification, root);
    root->addImagesToPageAtImageIndexMousePosition(placeablePictures(dir), nullptr, ~quint64(0), {});
    // Both pictures belong to the section although neither is on a page, and a single notification
    // covers the two of them.
    EXPECT_EQ(root->currentSection()->images().size(), 2);
    EXPECT_EQ(imagesOnNoPage(root), 2);
    EXPECT_EQ(notShown.count(), 1);
}

// Covers three ways for a document to end: an explicit close, a cancelled wizard and plain
// destruction.
TEST_F(PersistentDocument, ClosingAnnouncesTheRootEntityOnce)
{
    // Made without an object to filter by, so it counts the announcements of all documents and the
    // expected number grows through the test: 1, 2, 3.
    NotificationRecorder closing(MVXClosingDocumentNotification);
    MVXPersistentDocument *finished = newFinishedDocument();
    MVXDocument *root = finished->document();
    finished->close();
    // The second call must do nothing. It is valid because the closed object lives on until events
    // are drained.
    finished->close();
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.last().object.data(), root);
    EXPECT_TRUE(finished->windowControllers().isEmpty());
    EXPECT_FALSE(finished->validateUserInterfaceItem(MVXDocumentAction::SaveDocument));

    // A cancelled wizard leaves nothing to see or close: the document closes itself.
    MVXPersistentDocument *cancelled = controller->newDocument();
    window<FakeStartWizard>(cancelled)->cancel();
    ASSERT_EQ(closing.count(), 2);
    // The wizard was never finished, so there is no root entity and the notification carries a
    // null object.
    EXPECT_EQ(closing.last().object.data(), nullptr);
    EXPECT_TRUE(controller->documents().isEmpty());
    drain();

    // A document that goes without being closed announces it too.
    {
        // Lives on the stack and outside the controller, so its destructor at the end of this
        // block is the only thing that can send the third announcement.
        MVXPersistentDocument unowned(shell);
        unowned.makeWindowControllers();
    }
    EXPECT_EQ(closing.count(), 3);
}

// Tests the merging of options by itself first, and then that configuring a real store uses and
// remembers the merged result.
TEST_F(PersistentDocument, TheStoreOptionsKeepTheCallersButTheForcedThree)
{
    const QVariantMap given = {
        {"customOption", 42},
        {MVXMigratePersistentStoresAutomaticallyOption, false},
        {MVXSQLitePragmasOption, QVariantMap{{"synchronous", "OFF"}, {"journal_mode", "WAL"}}},
    };
    const QVariantMap journal = {{"journal_mode", "DELETE"}};
    const QVariantMap expected = {
        {"customOption", 42},
        {MVXMigratePersistentStoresAutomaticallyOption, true},
        {MVXInferMappingModelAutomaticallyOption, true},
        {MVXSQLitePragmasOption, journal},
    };
    EXPECT_EQ(MVXPersistentDocument::storeOptionsForOptions(given), expected);
    // With no options from the caller, just the three forced ones remain.
    EXPECT_EQ(MVXPersistentDocument::storeOptionsForOptions({}).size(), 3);

    MVXPersistentDocument document(shell);
    ASSERT_TRUE(document
                    .configurePersistentStoreCoordinatorForURLOfTypeStoreOptions(
                        storedDocument(), MVXPersistentDocument::documentType, given)
                    .ok());
    EXPECT_EQ(document.storeOptions(), expected);
    // Configuring the store is enough to find the stored root, without any window, and reading it
    // does not count as an edit.
    EXPECT_TRUE(document.document());
    EXPECT_FALSE(document.isDocumentEdited());
}

// Each bad input must fail with a described error, leave no document in the controller, show no
// window and keep the file's bytes as they were.
TEST_F(PersistentDocument, FilesThatAreNoDocumentsAreNotOpenedNorTouched)
{
    // The file object ends with the lambda, which closes and flushes it before the test opens the
    // same path.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return url(name);
    };
    // Holds the beginning of a real store with the rest cut off, so it looks more like a document
    // than the text file does.
    QByteArray truncated;
    {
        QFile file(storedDocument("whole.folvio").toLocalFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        truncated = file.readAll().left(1500);
    }
    struct Row
    {
        const char *name;
        QUrl url;
        QString domain;
    };
    // The domain tells who objected. A local file with the right extension fails in the store,
    // whereas a wrong extension or a remote address is reported by the document's own domain.
    const Row rows[] = {
        {"text", write("notes.folvio", "not a document\n"), "folvio.store"},
        {"truncated", write("cut.folvio", truncated), "folvio.store"},
        {"missing", url("missing.folvio"), "folvio.store"},
        {"other extension", write("picture.png", "PNG"), MVXPersistentDocumentErrorDomain},
        {"remote", QUrl("https://example.com/a.folvio"), MVXPersistentDocumentErrorDomain},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray before;
        // For the missing and the remote row there is nothing to open: the bytes stay empty, and
        // the comparison further down is skipped if there is still no file.
        if (QFile file(row.url.toLocalFile()); file.open(QIODevice::ReadOnly))
            before = file.readAll();
        auto opened = controller->openDocumentWithContentsOfURL(row.url);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().domain, row.domain);
        EXPECT_FALSE(opened.error().description.isEmpty());
        EXPECT_TRUE(controller->documents().isEmpty());
        if (QFile file(row.url.toLocalFile()); file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(file.readAll(), before);
        }
    }
    EXPECT_EQ(shell.firstStartWindowsMade() + shell.wizardsMade() + shell.mainWindowsMade(), 0);
}

// Opening must recognise a file that is already open and return the existing document.
TEST_F(PersistentDocument, AFileOpenTwiceIsOneDocument)
{
    const QUrl file = storedDocument();
    auto first = controller->openDocumentWithContentsOfURL(file);
    ASSERT_TRUE(first.ok());
    // The extra "/./" spells the same path differently, so comparing the addresses as plain text
    // would miss the match.
    const QUrl sameFile = QUrl::fromLocalFile(dir.path() + "/./stored.folvio");
    auto second = controller->openDocumentWithContentsOfURL(sameFile);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(controller->documents().size(), 1);
    EXPECT_EQ(controller->documentForURL(file), *first);
    EXPECT_EQ(shell.mainWindowsMade(), 1);
    // The second opening shows the existing window again, which is why it was shown twice but made
    // once.
    EXPECT_EQ(window<FakeMainWindow>(*first)->timesShown(), 2);
}

// Closing lets go of the file before the document object goes: the file
// opens for writing again at once, and the closed document writes nothing.
TEST_F(PersistentDocument, AClosedDocumentsFileOpensAgainAtOnce)
{
    const QUrl file = storedDocument();
    auto first = controller->openDocumentWithContentsOfURL(file);
    ASSERT_TRUE(first.ok());
    MVXPersistentDocument *closed = *first;
    // There is deliberately no drain after this line: the closed object has to exist still while
    // its file is opened again.
    closed->close();
    auto again = controller->openDocumentWithContentsOfURL(file);
    ASSERT_TRUE(again.ok()) << qPrintable(again.error().description);
    // Comparing the pointers is meaningful because the closed object is still allocated, so the
    // new document cannot have received its address.
    EXPECT_NE(*again, closed);
    EXPECT_EQ(controller->documentForURL(file), *again);
    // Save As on a closed document must fail with the store's Closed code before it creates
    // anything at the new place.
    const platform::Result<void> saved = closed->saveDocumentAs(url("elsewhere.folvio"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, int(store::StoreErrorCode::Closed));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere.folvio")));
    drain();
}

// Checks that previews are refreshed on each save and that writing them leaves the undo history
// alone, although it changes the pages.
TEST_F(PersistentDocument, EverySaveWritesEveryPagesPreviewFirstWithoutAnUndoStep)
{
    MVXPersistentDocument *document = newFinishedDocument();
    MVXDocument *root = document->document();
    // Adding a page, then undoing and redoing it, leaves two pages and an undo step with a known
    // name. That name must still be on top after the save, which it would not be if the previews
    // had registered a step.
    root->createNewPageAfter(root->pages().first());
    document->undoManager()->undo();
    document->undoManager()->redo();
    const QString actionName = document->undoManager()->undoActionName();
    FakePageThumbnailWriter *canvas = window<FakeMainWindow>(document)->mainDocumentViewController();

    const QUrl file = url("previews.folvio");
    ASSERT_TRUE(document->saveDocumentAs(file).ok());
    EXPECT_EQ(document->fileURL(), file);
    EXPECT_FALSE(document->isDocumentEdited());
    // The arguments are the number of the save and the index of the page, so these two sizes say
    // that the first save drew both pages, in page order.
    EXPECT_EQ(previewSizes(file), QList<QSize>({FakePageThumbnailWriter::previewSize(1, 0),
                                                FakePageThumbnailWriter::previewSize(1, 1)}));
    // Tells whether undo registration was on while the fake wrote its previews; it has to be off
    // at that moment.
    EXPECT_FALSE(canvas->undoRegistrationWasEnabled());
    EXPECT_EQ(document->undoManager()->undoActionName(), actionName);
    EXPECT_FALSE(document->undoManager()->canRedo());

    // Pages that did not change get a fresh preview too.
    root->printInfo()->setPrintMedia("Matte");
    ASSERT_TRUE(document->saveDocument().ok());
    EXPECT_EQ(previewSizes(file), QList<QSize>({FakePageThumbnailWriter::previewSize(2, 0),
                                                FakePageThumbnailWriter::previewSize(2, 1)}));
    EXPECT_EQ(canvas->saves(), 2);

    // Without a document window the save goes ahead without previews.
    MVXPersistentDocument *inWizard = controller->newDocument();
    ASSERT_TRUE(inWizard->saveDocumentAs(url("empty.folvio")).ok());
    EXPECT_TRUE(inWizard->fileURL().isLocalFile());
}

// Makes saving fail in three ways and checks after each that the document and its file are as
// before. An ordinary save must then still succeed.
TEST_F(PersistentDocument, AFailedSaveKeepsThePreviousFileAndTheDocumentWithItsChanges)
{
    MVXPersistentDocument *document = newFinishedDocument();
    const QUrl file = url("kept.folvio");
    // Writes the version with one page. The page added afterwards exists only in memory, so the
    // file tells whether a failed save got through.
    ASSERT_TRUE(document->saveDocumentAs(file).ok());
    MVXDocument *root = document->document();
    root->createNewPageAfter(root->pages().first());

    struct Row
    {
        const char *name;
        std::function<platform::Result<void>()> save;
    };
    const Row rows[] = {
        {"save failing inside its transaction",
         [&] {
             // Arms a failure inside the context itself, so the save gets past the document's own
             // checks before it breaks off.
             document->managedObjectContext()->setSaveFailureForTesting(0);
             return document->saveDocument();
         }},
        {"save as into a folder that is not there",
         [&] { return document->saveDocumentAs(url("missing/elsewhere.folvio")); }},
        {"save as of another type",
         [&] {
             // Goes through the general save call because only there can a type other than the
             // document's own be passed.
             return document->saveToURLOfTypeForSaveOperation(url("other.folvio"), "public.png",
                                                              MVXPersistentDocument::SaveOperation::SaveAs);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const platform::Result<void> saved = row.save();
        ASSERT_FALSE(saved.ok());
        EXPECT_FALSE(saved.error().description.isEmpty());
        EXPECT_EQ(controller->documents(), QList<MVXPersistentDocument *>{document});
        EXPECT_EQ(document->fileURL(), file);
        // A failed save must not clear the edited mark, or the user could close the document and
        // lose the second page.
        EXPECT_TRUE(document->isDocumentEdited());
        // The file is the one of the first save, previews and all.
        EXPECT_EQ(previewSizes(file), QList<QSize>({FakePageThumbnailWriter::previewSize(1, 0)}));
        // Switches the armed failure off again. It runs after each row, so no row depends on the
        // one before, and the save after the loop can succeed.
        document->managedObjectContext()->setSaveFailureForTesting(-1);
    }

    ASSERT_TRUE(document->saveDocument().ok());
    // Two previews show that the page kept in memory through all the failures has now reached the
    // file.
    EXPECT_EQ(previewSizes(file).size(), 2);
    EXPECT_FALSE(document->isDocumentEdited());

    // A new document has no file to save into.
    MVXPersistentDocument *untitled = newFinishedDocument();
    const platform::Result<void> saved = untitled->saveDocument();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, MVXPersistentDocument::NoFile);
}

// Follows a duplicate through its stages: a private file at first, then the user's file after Save
// As, or nothing at all if it is closed unsaved.
TEST_F(PersistentDocument, ADuplicateIsAnUntitledCopyUntilItIsSaved)
{
    const QUrl file = storedDocument();
    auto opened = controller->openDocumentWithContentsOfURL(file);
    ASSERT_TRUE(opened.ok());
    MVXPersistentDocument *original = *opened;
    MVXDocument *root = original->document();
    root->createNewPageAfter(root->pages().first());
    // Taken after the page was added but before duplicating, so the later comparison shows that
    // duplicating did not save the original's change into its file.
    const QByteArray before = [&] {
        QFile stored(file.toLocalFile());
        return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    }();

    auto duplicated = original->duplicateDocument();
    ASSERT_TRUE(duplicated.ok()) << qPrintable(duplicated.error().description);
    MVXPersistentDocument *copy = *duplicated;
    EXPECT_EQ(controller->documents(), QList<MVXPersistentDocument *>({original, copy}));
    EXPECT_EQ(shown(copy), Shown::DocumentWindow);
    EXPECT_TRUE(copy->fileURL().isEmpty());
    // A duplicate counts as edited from the start, because its content is in no file that the user
    // knows of.
    EXPECT_TRUE(copy->isDocumentEdited());
    ASSERT_NE(copy->document(), nullptr);
    EXPECT_EQ(copy->document()->pages().size(), 2) << "the unsaved page came along";
    // The copy is a store with an identity of its own, not a second view of the original's.
    EXPECT_NE(copy->managedObjectContext()->storeUuid(), original->managedObjectContext()->storeUuid());

    // The original is untouched: same file, same unsaved change, same undo.
    EXPECT_EQ(original->fileURL(), file);
    EXPECT_TRUE(original->isDocumentEdited());
    EXPECT_TRUE(original->undoManager()->canUndo());
    EXPECT_FALSE(copy->undoManager()->canUndo());
    QFile stored(file.toLocalFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), before);

    // Untitled: Save has no file; Save As gives it the user's file and lets go of the private one.
    EXPECT_EQ(copy->saveDocument().error().code, MVXPersistentDocument::NoFile);
    // The path has to be noted before Save As, since the context belongs to the new file
    // afterwards.
    const QString privateFile = copy->managedObjectContext()->filePath();
    ASSERT_TRUE(QFileInfo::exists(privateFile));
    const QUrl named = url("copy.folvio");
    ASSERT_TRUE(copy->saveDocumentAs(named).ok());
    EXPECT_EQ(copy->fileURL(), named);
    EXPECT_FALSE(copy->isDocumentEdited());
    EXPECT_FALSE(QFileInfo::exists(privateFile));
    // The private file sits in a folder of its own, which must go together with it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(privateFile).path()));
    EXPECT_EQ(previewSizes(named).size(), 2);

    // A duplicate closed unsaved leaves nothing behind.
    auto again = original->duplicateDocument();
    ASSERT_TRUE(again.ok());
    // Read while the document is still open; the folder is checked only after the drain, when the
    // closed document is gone.
    const QString folder = QFileInfo((*again)->managedObjectContext()->filePath()).path();
    (*again)->close();
    drain();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Print depends on there being a document window and on that window being idle, while saving is
// possible in either case.
TEST_F(PersistentDocument, PrintGoesToTheDocumentWindowWhileItIsNotPrinting)
{
    MVXPersistentDocument *inWizard = controller->newDocument();
    EXPECT_FALSE(inWizard->validateUserInterfaceItem(MVXDocumentAction::PrintDocument));
    EXPECT_TRUE(inWizard->validateUserInterfaceItem(MVXDocumentAction::SaveDocument));
    // There is no document window to pass this on to, so the call has to return without doing
    // anything.
    inWizard->printDocument();

    MVXPersistentDocument *document = newFinishedDocument();
    FakeMainWindow *mainWindow = window<FakeMainWindow>(document);
    EXPECT_TRUE(document->validateUserInterfaceItem(MVXDocumentAction::PrintDocument));
    document->printDocument();
    EXPECT_EQ(mainWindow->printRuns(), 1);

    // While a print run is under way only Print is refused; Save As stays available.
    mainWindow->setPrinting(true);
    EXPECT_FALSE(document->validateUserInterfaceItem(MVXDocumentAction::PrintDocument));
    EXPECT_TRUE(document->validateUserInterfaceItem(MVXDocumentAction::SaveDocumentAs));
    mainWindow->setPrinting(false);
    EXPECT_TRUE(document->validateUserInterfaceItem(MVXDocumentAction::PrintDocument));
}

TEST_F(PersistentDocument, DocumentsAreKnownByTheirExtension)
{
    struct Row
    {
        const char *path;
        bool known;
    };
    // Upper and lower case are equal, and only the last extension counts, so "a.folvio.txt" is
    // unknown. A bare "folvio" has no extension and "a." has an empty one. The test creates none
    // of these files: the name alone decides.
    const Row rows[] = {
        {"/tmp/a.folvio", true}, {"/tmp/B.FOLVIO", true}, {"/tmp/a.folvio.txt", false},
        {"/tmp/folvio", false},  {"/tmp/a.", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        const platform::Result<QString> type =
            MVXDocumentController::typeForContentsOfURL(QUrl::fromLocalFile(row.path));
        EXPECT_EQ(type.ok(), row.known);
        if (type) {
            EXPECT_EQ(*type, MVXPersistentDocument::documentType);
        }
    }
}

} // namespace

// Covers the order of the recent list, the filtering of odd entries and its maximum length.
TEST_F(PersistentDocument, RecentDocumentsFollowOpeningAndSavingNewestFirst)
{
    // These settings are not part of the fixture and outlive the test, so the key is removed at
    // both ends to keep entries from leaking between tests.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.remove(MVXDocumentController::RecentDocumentsKey);
    const QUrl opened = storedDocument(QStringLiteral("opened.folvio"));
    ASSERT_TRUE(controller->openDocumentWithContentsOfURL(opened).ok());
    MVXPersistentDocument *created = newFinishedDocument();
    ASSERT_TRUE(created->saveDocumentAs(url("saved.folvio")).ok());
    EXPECT_EQ(controller->recentDocumentURLs(), QList<QUrl>({url("saved.folvio"), opened}));
    // Opening again moves a document to the front without repeating it.
    (*controller->openDocumentWithContentsOfURL(opened))->close();
    // The document was closed just before, so this really opens the file again; the list must
    // still name it once, now ahead of the saved one.
    ASSERT_TRUE(controller->openDocumentWithContentsOfURL(opened).ok());
    EXPECT_EQ(controller->recentDocumentURLs(), QList<QUrl>({opened, url("saved.folvio")}));

    // An edited settings file: relative paths, missing files, folders and
    // other values are left out; the list stays capped.
    QVariantList edited{QStringLiteral("relative.folvio"), dir.filePath("missing.folvio"), dir.path(), 42,
                        opened.toLocalFile()};
    // Together with the opened file this gives maxRecentDocuments + 3 usable entries, so the limit
    // has to drop three of them after the unusable ones are skipped.
    for (int i = 0; i < MVXDocumentController::maxRecentDocuments + 2; ++i)
        edited << storedDocument(QStringLiteral("file%1.folvio").arg(i)).toLocalFile();
    defaults.setValue(MVXDocumentController::RecentDocumentsKey, edited);
    const QList<QUrl> recent = controller->recentDocumentURLs();
    ASSERT_EQ(recent.size(), MVXDocumentController::maxRecentDocuments);
    EXPECT_EQ(recent.first(), opened);
    // A remote address is not taken into the list, and the full list neither changes its order nor
    // loses an entry over it.
    controller->noteNewRecentDocumentURL(QUrl(QStringLiteral("https://example.com/remote.folvio")));
    EXPECT_EQ(controller->recentDocumentURLs(), recent);
    defaults.remove(MVXDocumentController::RecentDocumentsKey);
}

// A document whose drive is away for a while is not shown, and comes back
// with its drive, though other documents were opened meanwhile.
TEST_F(PersistentDocument, RecentDocumentsBrieflyAwayAreKept)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.remove(MVXDocumentController::RecentDocumentsKey);
    const QUrl away = storedDocument(QStringLiteral("away.folvio"));
    const QUrl first = storedDocument(QStringLiteral("first.folvio"));
    const QUrl second = storedDocument(QStringLiteral("second.folvio"));
    // Noted directly instead of being opened, so no document holds the file when it is renamed
    // below.
    controller->noteNewRecentDocumentURL(away);
    controller->noteNewRecentDocumentURL(first);

    // Renaming the file stands in for the missing drive: the noted path no longer leads to
    // anything.
    ASSERT_TRUE(QFile::rename(away.toLocalFile(), dir.filePath("unmounted")));
    EXPECT_EQ(controller->recentDocumentURLs(), QList<QUrl>({first}));
    // This is the critical step: opening another document writes the list anew while one entry is
    // hidden. Had the visible entries alone been written back, the hidden one would be lost for
    // good.
    ASSERT_TRUE(controller->openDocumentWithContentsOfURL(second).ok());
    EXPECT_EQ(controller->recentDocumentURLs(), QList<QUrl>({second, first}));

    ASSERT_TRUE(QFile::rename(dir.filePath("unmounted"), away.toLocalFile()));
    // The entry returns at its old rank behind "first", not at the front, as coming back is not
    // the same as being opened.
    EXPECT_EQ(controller->recentDocumentURLs(), QList<QUrl>({second, first, away}));
    defaults.remove(MVXDocumentController::RecentDocumentsKey);
}
