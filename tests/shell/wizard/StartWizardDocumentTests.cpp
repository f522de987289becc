/*
 * Runs a document controller end to end with the real start wizard. newDocument makes the shell's
 * factory build a wizard, the factory leaves a plain pointer to it in `shown`, and the tests click
 * and choose in that window as a user would. What comes of it is read from the document's print
 * settings or from the controller's list of open documents, mostly after posted events have been
 * sent.
 */
#include "StartWizardTest.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printers/manager/MVXPrinter.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include "FakeDocumentShell.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

// New documents of a document controller whose shell makes the real wizard.
class StartWizardDocumentTest : public StartWizardTest
{
protected:
    StartWizardDocumentTest()
    {
        // environment() passes this base class field to each wizard, so it is set before the
        // factory can run.
        documentController = controller.get();
        shell.setStartWizardFactory([this]() -> std::unique_ptr<MVXStartWizard> {
            auto made = std::make_unique<MVXStartWizardWindowController>(environment());
            shown = made.get();
            return made;
        });
    }
    ~StartWizardDocumentTest() override
    {
        // Recent documents live in the shared defaults, and left there they would show up in the
        // next test's menu.
        platform::UserDefaults::standard().remove(MVXDocumentController::RecentDocumentsKey);
        controller.reset();
        QCoreApplication::sendPostedEvents();
        // sendPostedEvents without a type leaves deleteLater calls made outside an event loop
        // waiting; they run only when asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Saves a store holding a single document object in the temporary folder. Failure is only an
    // EXPECT, as ASSERT cannot return from a function with a result.
    QUrl storedDocument(const QString &name)
    {
        store::ManagedObjectContext context(gen::documentModel());
        MVXDocument::insertInManagedObjectContext(&context);
        EXPECT_TRUE(context.saveAs(dir.filePath(name)).ok());
        return QUrl::fromLocalFile(dir.filePath(name));
    }

    QTemporaryDir dir;
    FakeDocumentShell shell;
    // Declared after the shell it refers to, so that it is made after it.
    std::unique_ptr<MVXDocumentController> controller = std::make_unique<MVXDocumentController>(shell);
    // The latest wizard made, not owned. The name hides the base fixture's shown(title) in these
    // tests.
    MVXStartWizardWindowController *shown = nullptr;
};

TEST_F(StartWizardDocumentTest, CreateGivesTheNewDocumentItsPrintSettings)
{
    const auto printer = printers.addP800();
    MVXPersistentDocument *document = controller->newDocument();
    ASSERT_NE(shown, nullptr);
    wizard.reset(); // the document owns the wizard it shows
    EXPECT_TRUE(shown->isVisible());
    // The fixture's chooseMedia looks in `wizard`, which is empty here, so the media is searched
    // for tile by tile. Tiles whose menu lacks it are passed over.
    for (qsizetype position = 0; position < shown->printOnCollection()->count(); ++position)
        if (QAction *glossy = item(shown->mediaPopUp(position)->popUpMenu(), QStringLiteral("Epson Premium Glossy")))
            glossy->trigger();
    // Lets the media choice come in, as choose() does, before quality tiles are looked up by
    // caption.
    QCoreApplication::sendPostedEvents();
    clickTileCaptioned(shown->qualityCollection(), QStringLiteral("High"));
    choose(shown->sourcesPopup(), QStringLiteral("Roll Paper"));
    clickTileCaptioned(shown->sizeCollection(), QStringLiteral("10\""));
    shown->finestDetailsButton()->setChecked(true);
    // Create closes the wizard, which its document then lets go: nothing is read from it after.
    const QString chosenSize = shown->chosenSizeName();
    QTest::mouseClick(shown->createButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();

    const MVXPrintInfo *info = document->document() ? document->document()->printInfo() : nullptr;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->printerName(), printer->printingQueueName());
    EXPECT_EQ(info->printMedia(), QStringLiteral("Epson Premium Glossy"));
    EXPECT_EQ(info->printQuality(), QStringLiteral("High"));
    EXPECT_EQ(info->printSource(), QStringLiteral("roll"));
    EXPECT_EQ(info->printSizeName(), chosenSize);
    // A roll 10 inches wide is 10 × 72 = 720 points; having no fixed length, its height is
    // infinite.
    EXPECT_NEAR(info->pageSize().width(), 720.0, 0.01);
    EXPECT_TRUE(qIsInf(info->pageSize().height()));
    EXPECT_TRUE(info->printFinestDetailsValue());
    EXPECT_EQ(shell.mainWindowsMade(), 1);
}

TEST_F(StartWizardDocumentTest, RecentAndChosenDocumentsOpenInsteadOfTheNewOne)
{
    printers.addP800();
    const QUrl first = storedDocument(QStringLiteral("First.folvio"));
    const QUrl second = storedDocument(QStringLiteral("Second.folvio"));
    controller->noteNewRecentDocumentURL(first);
    controller->noteNewRecentDocumentURL(second);

    MVXPersistentDocument *blank = controller->newDocument();
    wizard.reset();
    emit shown->documentButtons()->recentFilesMenu()->aboutToShow();
    QStringList titles;
    for (QAction *action : shown->documentButtons()->recentFilesMenu()->actions().mid(1))
        titles << action->text();
    // The document noted last comes first, and titles leave out the file extension.
    EXPECT_EQ(titles, (QStringList{"Second", "First"}));
    item(shown->documentButtons()->recentFilesMenu(), QStringLiteral("First"))->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shown->dialogResult(), MVXStartWizard::DialogCancelled);
    const QList<MVXPersistentDocument *> open = controller->documents();
    ASSERT_EQ(open.size(), 1) << "the new document went with its wizard";
    EXPECT_NE(open.first(), blank);
    EXPECT_EQ(controller->documentForURL(first), open.first());

    // The open panel's files open through the controller; a file that is
    // no document is reported and keeps the wizard.
    QList<platform::Alert> alerts;
    platform::AlertPresenter::setPresenter([&alerts](const platform::Alert &alert) {
        alerts << alert;
        return 0;
    });
    // This file is never written, so opening it has to fail.
    QList<QUrl> answer{QUrl::fromLocalFile(dir.filePath("notes.txt"))};
    // The panel answers within the click. `answer` is held by reference, so changing it below
    // changes what the same wizard gets next.
    chooseDocuments = [&answer](QWidget *, std::function<void(const QList<QUrl> &)> chosen) { chosen(answer); };
    controller->newDocument();
    QTest::mouseClick(shown->documentButtons()->openButton(), Qt::LeftButton);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(shown->isVisible());
    answer = {second};
    QTest::mouseClick(shown->documentButtons()->openButton(), Qt::LeftButton);
    EXPECT_FALSE(shown->isVisible());
    QCoreApplication::sendPostedEvents();
    // First is still open and Second joins it; the blank document of this wizard is not counted.
    EXPECT_EQ(controller->documents().size(), 2);
    EXPECT_NE(controller->documentForURL(second), nullptr);
    // The presenter refers to the local `alerts` and must go before the test returns. An ASSERT
    // above, once it is set, could skip this line.
    platform::AlertPresenter::setPresenter({});
}
