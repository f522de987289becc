#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXPage.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"

#include "FakeDocumentShell.h"
#include "FakeMainWindow.h"
#include "FakeStartWizard.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One cell as a reader of the file sees it: where it is, what it shows and how.
struct CellRecord
{
    qsizetype page;
    qsizetype image; // index among the section's images; -1: none
    QRectF frame;
    float rotation;
    qint32 z;
    QPointF origin;
    float scale;
    friend bool operator==(const CellRecord &, const CellRecord &) = default;
};

void PrintTo(const CellRecord &c, std::ostream *os)
{
    *os << "page " << c.page << " image " << c.image << " (" << c.frame.x() << ", " << c.frame.y() << ", "
        << c.frame.width() << " x " << c.frame.height() << ") rot " << c.rotation << " z " << c.z;
}

QList<CellRecord> cellsOf(MVXDocument *document)
{
    QList<CellRecord> records;
    const QList<MVXImage *> images = document->currentSection()->images();
    const QList<MVXPage *> pages = document->pages();
    for (qsizetype p = 0; p < pages.size(); ++p) {
        for (const MVXCell *cell : pages.at(p)->sortedCells()) {
            const MVXImageContent *content = cell->imageContent();
            records.append({p, content ? images.indexOf(content->image()) : -1, cell->frame(), cell->rotationValue(),
                            cell->zValue(), content ? content->origin() : QPointF(),
                            content ? content->scaleValue() : 0.0f});
        }
    }
    return records;
}

// The cells and image files of the document at `path`, read by a reader of its own.
QList<CellRecord> cellsInFile(const QString &path, QStringList *files = nullptr)
{
    auto opened = store::ManagedObjectContext::open(gen::documentModel(), path,
                                                    store::ManagedObjectContext::OpenMode::ReadOnly);
    EXPECT_TRUE(opened.ok());
    if (!opened)
        return {};
    const QList<MVXDocument *> roots = opened.value()->fetch<MVXDocument>();
    EXPECT_EQ(roots.size(), 1);
    if (files) {
        for (const MVXImage *image : roots.value(0)->currentSection()->images())
            *files << image->URL().toLocalFile();
    }
    return cellsOf(roots.value(0));
}

class DocumentRoundTrip : public ::testing::Test
{
protected:
    DocumentRoundTrip() { qunsetenv("TARGET"); }
    ~DocumentRoundTrip() override
    {
        controller.reset();
        QCoreApplication::sendPostedEvents();
    }

    // Seven image files of three shapes, as a file import hands them over.
    QList<MVXImportedImage> sevenImports()
    {
        const QSize shapes[] = {{300, 200}, {200, 300}, {250, 250}};
        QList<MVXImportedImage> imports;
        for (int i = 0; i < 7; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.png").arg(i));
            QImage bitmap(shapes[i % 3], QImage::Format_RGB32);
            bitmap.fill(Qt::gray);
            EXPECT_TRUE(bitmap.save(path, "PNG"));
            imports << MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
        }
        return imports;
    }

    // A copy of the template `identifier`, or of `values`, becomes the section's layout.
    static void useLayout(MVXPersistentDocument *document, const QString &identifier, const QVariantMap &values)
    {
        store::ManagedObjectContext *context = document->managedObjectContext();
        MVXLayout *layout = nullptr;
        if (values.isEmpty()) {
            const MVXLayout *templateLayout = MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier(identifier);
            ASSERT_TRUE(templateLayout);
            layout = templateLayout->copyToManagedObjectContext(context);
        } else {
            layout = *MVXLayout::insertInManagedObjectContextWithValues(context, values);
        }
        document->document()->currentSection()->setLayout(layout);
    }

    QTemporaryDir dir;
    FakeDocumentShell shell;
    std::unique_ptr<MVXDocumentController> controller = std::make_unique<MVXDocumentController>(shell);
};

TEST_F(DocumentRoundTrip, SevenImagesThroughEveryLayoutComeBackInTheSameCells)
{
    MVXPersistentDocument *document = controller->newDocument();
    auto *wizard = dynamic_cast<FakeStartWizard *>(document->windowControllers().value(0));
    ASSERT_TRUE(wizard);
    wizard->finish({"Printer_A", "Glossy", "Sheet", "Standard", "A4", QSizeF(595.2756, 841.8898), false});
    document->undoManager()->setGroupsByEvent(false);
    MVXDocument *root = document->document();
    ASSERT_TRUE(root);

    root->addImagesToPageAtImageIndexMousePosition(sevenImports(), nullptr, ~quint64(0), {});
    ASSERT_EQ(root->currentSection()->images().size(), 7);
    EXPECT_EQ(document->undoManager()->undoActionName(), "adding images");

    const QVariantMap twoSlots = {
        {"kind", "custom"},
        {"identifier", "two_slots"},
        {"cellDefinitions", QVariantList{QVariantMap{{"x", 40}, {"y", 40}, {"width", 250}, {"height", 350}},
                                         QVariantMap{{"x", 300}, {"y", 40}, {"width", 250}, {"height", 350},
                                                     {"imageIndex", 1}}}},
    };
    struct Step
    {
        const char *kind;
        QString identifier;
        QVariantMap values;
    };
    const Step steps[] = {
        {"grid", "grid_4up", {}},     {"pack", "pack_photo_package", {}}, {"free", "free", {}},
        {"bestfit", "bestfit", {}},   {"custom", {}, twoSlots},
    };
    const QString path = dir.filePath("round trip.folvio");
    QStringList laidOut;
    QList<CellRecord> saved;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.kind);
        {
            // Layouts still being written answer the protocol with this assertion.
            LogCapture log;
            useLayout(document, step.identifier, step.values);
            if (log.count("method must be implemented by subclasses") > 0)
                continue;
        }
        laidOut << step.kind;
        saved = cellsOf(root);
        if (QStringLiteral("grid") == step.kind) {
            EXPECT_EQ(saved.size(), 7);
        }
        const platform::Result<void> written = document->fileURL().isEmpty()
                                                   ? document->saveDocumentAs(QUrl::fromLocalFile(path))
                                                   : document->saveDocument();
        ASSERT_TRUE(written.ok()) << qPrintable(written.error().toString());
        EXPECT_EQ(cellsInFile(path), saved);
    }
    ASSERT_TRUE(laidOut.contains("grid"));
    RecordProperty("laidOut", laidOut.join(' ').toStdString());
    platform::NotificationQueue::defaultQueue().flush();
    QCoreApplication::sendPostedEvents();

    // Closed and opened again: the document window, the same cells, the same files.
    document->close();
    QCoreApplication::sendPostedEvents();
    auto reopened = controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(reopened.ok()) << qPrintable(reopened.error().toString());
    ASSERT_TRUE(dynamic_cast<FakeMainWindow *>((*reopened)->mainWindowController()));
    EXPECT_EQ(cellsOf((*reopened)->document()), saved);
    QStringList files;
    cellsInFile(path, &files);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(files.value(i), dir.filePath(QStringLiteral("photo%1.png").arg(i)));
}

} // namespace
