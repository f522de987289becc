/*
 * Saves a document graph to a temporary file, reopens it read-only in a second context and
 * compares the two; one test instead deletes a page and checks that undo restores it with its
 * cells and links. buildDocument() inserts many objects out of creation order, so a lost ordering
 * shows. Objects of two contexts are different instances and are matched by primary key, while the
 * undo test stays in one context and compares pointers. Previews carry a number that identifies
 * their page, which lets the tests read the page order from the file.
 */
#include "DocumentTest.h"

#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXGuideLine.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXBestCutGalleryWrapLayout.h"
#include "layout/kinds/MVXCellDefinition.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace store;

namespace {

class DocumentFileTest : public DocumentTest
{
protected:
    // A document with a best-cut gallery-wrap layout, roll paper, shuffled
    // ordered lists, a hand-set (negative) cut, previews and border colours.
    MVXDocument *buildDocument()
    {
        // A new document comes with its print info and a section of one page.
        auto *document = MVXDocument::insertInManagedObjectContext(&context);
        auto *printInfo = document->printInfo();
        // An infinite height stands for roll paper and has to survive the file as infinity; the
        // reopened copy is tested with isinf().
        printInfo->setPageSize(QSizeF(1728.0, std::numeric_limits<double>::infinity()));
        printInfo->setPrinterName(QStringLiteral("Roll_Printer"));
        auto *section = document->currentSection();
        // The page that comes with a new document goes, so the section ends up with exactly the
        // three pages added below.
        context.deleteObject(section->pages().first());
        auto *layout = MVXBestCutGalleryWrapLayout::insertInManagedObjectContext(&context);
        layout->setHorizontalPaddingValue(0.1f);
        layout->setIdentifier(QStringLiteral("bestcutGW"));
        section->setLayout(layout);
        auto *slot = MVXCellDefinition::insertInManagedObjectContext(&context);
        slot->setWidthValue(150.0f);
        layout->addCellDefinitionsObject(slot);
        auto *border = MVXBorderSettings::insertInManagedObjectContext(&context);
        MVXCellBorderSettings wrap;
        wrap.initDefaultGalleryWrap();
        wrap.setBorderColor(QColor(200, 10, 30));
        border->setToBorderSettings(wrap);
        section->setBorder(border);

        QList<MVXImage *> images;
        for (int i = 0; i < 4; ++i) {
            auto *image = MVXImage::insertInManagedObjectContext(&context);
            image->setPageIndexValue(i);
            // Odd images go to the front and even ones to the end, which gives the order 3, 1, 0,
            // 2: neither creation order nor its reverse.
            section->imagesSet().insert(i % 2 ? 0 : section->imagesSet().size(), image);
            images << image;
        }
        for (int p = 0; p < 3; ++p) {
            auto *page = MVXPage::insertInManagedObjectContext(&context);
            section->pagesSet().insert(0, page);
            // Two bytes and a space stand before the word, and the page number is the last byte.
            // The readers below count on both: mid(3) leaves "preview 2" and right(1) leaves "2".
            page->setPreview(QByteArray("\xff\xd8 preview ") + QByteArray::number(p));
            // Inserted at the front one by one, the cuts end up as 0.1, 300, -12.5.
            for (float position : {-12.5f, 300.0f, 0.1f}) {
                auto *cut = MVXCutMark::insertInManagedObjectContext(&context);
                cut->setPositionValue(position);
                page->cutmarksSet().insert(0, cut);
            }
            auto *guide = MVXGuideLine::insertInManagedObjectContext(&context);
            guide->setIsHorizontalValue(true);
            page->guidesSet().add(guide);
            for (int c = 0; c < 2; ++c) {
                auto *cell = MVXCell::insertInManagedObjectContext(&context);
                cell->setZValue(c);
                cell->setXValue(0.1f * float(c + 1));
                page->addCellsObject(cell);
                auto *content = MVXImageContent::insertInManagedObjectContext(&context);
                cell->setImageContent(content);
                // The local list is in creation order, not in the section's. Page p and cell c
                // take image (p + c) % 4, so images 1 and 2 are shared by two pages each while 0
                // and 3 are used once; of two contents, the later one comes first.
                images[(p + c) % 4]->imageContentsSet().insert(0, content);
            }
        }
        return document;
    }

    QTemporaryDir dir;
};

// Relies on one-digit page numbers, since only the last byte of the preview is taken.
QString pagesInOrder(MVXSection *section)
{
    QStringList previews;
    for (MVXPage *page : section->pages())
        previews << QString::fromLatin1(page->preview().right(1));
    return previews.join(QLatin1Char(','));
}

} // namespace

TEST_F(DocumentFileTest, GraphSurvivesSaveAndReopen)
{
    MVXDocument *document = buildDocument();
    const QString file = dir.filePath("roll.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());

    // The saving context still holds the file for writing: the copy is read
    // as any reader would read it.
    auto opened = ManagedObjectContext::open(gen::documentModel(), file, ManagedObjectContext::OpenMode::ReadOnly);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().toString());
    ManagedObjectContext &reopened = *opened.value();
    const QList<MVXDocument *> documents = reopened.fetch<MVXDocument>();
    ASSERT_EQ(documents.size(), 1);
    MVXDocument *copy = documents.first();
    EXPECT_EQ(copy->objectID().pk, document->objectID().pk);

    EXPECT_TRUE(std::isinf(copy->printInfo()->pageSize().height()));
    EXPECT_EQ(copy->printInfo()->pageSize().width(), 1728.0);
    EXPECT_EQ(copy->printInfo()->printerName(), "Roll_Printer");
    MVXSection *section = copy->sections().first();
    MVXSection *original = document->sections().first();
    // The cast succeeds only if the reader made an object of the layout's concrete class again,
    // not just of its base.
    auto *layout = dynamic_cast<MVXBestCutGalleryWrapLayout *>(section->layout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->horizontalPaddingValue(), 0.1f);
    EXPECT_EQ(layout->identifier(), "bestcutGW");
    EXPECT_EQ(layout->cellDefinitions().first()->widthValue(), 150.0f);
    EXPECT_EQ(section->border()->borderSettings(), original->border()->borderSettings());
    EXPECT_EQ(section->border()->color(), QColor(200, 10, 30));

    // Primary keys in list order, so one comparison checks both membership and order across the
    // two contexts.
    auto keys = [](const auto &objects) {
        QList<qint64> list;
        for (const auto *o : objects)
            list << o->objectID().pk;
        return list;
    };
    EXPECT_EQ(keys(section->images()), keys(original->images()));
    EXPECT_EQ(keys(section->pages()), keys(original->pages()));
    // The keys only prove that both contexts agree; this fixes the order itself.
    EXPECT_EQ(pagesInOrder(section), "2,1,0");
    for (qsizetype p = 0; p < section->pages().size(); ++p) {
        MVXPage *page = section->pages()[p];
        MVXPage *before = original->pages()[p];
        EXPECT_EQ(keys(page->cutmarks()), keys(before->cutmarks()));
        QList<float> positions;
        for (MVXCutMark *cut : page->cutmarks())
            positions << cut->positionValue();
        EXPECT_EQ(positions, QList<float>({0.1f, 300.0f, -12.5f}));
        EXPECT_EQ(keys(page->guides()), keys(before->guides()));
        EXPECT_EQ(keys(page->cells()), keys(before->cells()));
        for (MVXCell *cell : page->cells()) {
            // z was set to c and x to 0.1f * (c + 1), so x can be worked out again from z,
            // whatever order the cells come in.
            EXPECT_EQ(cell->xValue(), 0.1f * float(cell->zValue() + 1));
            ASSERT_TRUE(cell->imageContent());
            EXPECT_EQ(cell->imageContent()->cell(), cell);
            EXPECT_TRUE(cell->imageContent()->image());
            EXPECT_EQ(cell->textContent(), nullptr);
        }
    }
    // Index i has to mean the same image in both lists, which rests on the key comparison of the
    // images above.
    for (qsizetype i = 0; i < section->images().size(); ++i)
        EXPECT_EQ(keys(section->images()[i]->imageContents()), keys(original->images()[i]->imageContents()));
}

// Walks the file by entity and key names alone, without the typed classes. QVariant's value()
// gives an empty list when the stored type cannot be converted, so a changed list type shows up as
// missing previews in the last check.
TEST_F(DocumentFileTest, ThumbnailerReadsPreviewsThroughDocumentSectionsAndPages)
{
    buildDocument();
    const QString file = dir.filePath("thumbs.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    auto opened = ManagedObjectContext::open(gen::documentModel(), file, ManagedObjectContext::OpenMode::ReadOnly);
    ASSERT_TRUE(opened.ok());
    ManagedObject *document = opened.value()->fetchObjects("Document").first();
    QStringList previews;
    for (ManagedObject *section : document->valueForKey("sections").value<QList<ManagedObject *>>()) {
        for (ManagedObject *page : section->valueForKey("pages").value<QList<ManagedObject *>>())
            previews << QString::fromLatin1(page->valueForKey("preview").toByteArray().mid(3));
    }
    EXPECT_EQ(previews, QStringList({"preview 2", "preview 1", "preview 0"}));
}

TEST_F(DocumentFileTest, UndoOfACascadingDeleteBringsThePageBack)
{
    MVXDocument *document = buildDocument();
    MVXSection *section = document->sections().first();
    // The middle page, so a return to either end would be noticed.
    MVXPage *page = section->pages()[1];
    const QList<MVXCell *> cells = page->cells();
    QList<MVXImage *> images;
    QList<qsizetype> positions;
    // Noted before the deletion, which clears these links. The cell built with c = 0 shows image 1
    // with its content at position 0, the one with c = 1 shows image 2 at position 1, so the undo
    // has to restore a place in the list and not just append.
    for (MVXCell *cell : cells) {
        images << cell->imageContent()->image();
        positions << images.last()->imageContents().indexOf(cell->imageContent());
    }
    auto *own = MVXBorderSettings::insertInManagedObjectContext(&context);
    cells.first()->setBorder(own);
    // Leaves the deletion as the only step the undo can reverse.
    undo.removeAllActions();

    // Declared before the observation, so it is destroyed after it; the callback writes to it by
    // reference.
    QStringList seen;
    Observation o = observe(section, "pages", ObserveOption::Old, [&](const Change &c) {
        seen << QStringLiteral("%1 %2").arg(int(c.kind)).arg(c.indexes.value(0));
    });
    inStep([&] { context.deleteObject(page); });
    EXPECT_EQ(section->pages().size(), 2);
    for (MVXCell *cell : cells) {
        EXPECT_TRUE(cell->isDeleted());
        EXPECT_TRUE(cell->imageContent() == nullptr);
    }
    EXPECT_TRUE(own->isDeleted());

    undo.undo();
    // The same object returns at index 1, not a new one, so pointers held from before the deletion
    // are good again.
    EXPECT_EQ(section->pages()[1], page);
    EXPECT_EQ(page->cells(), cells);
    EXPECT_EQ(cells.first()->border(), own);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        EXPECT_FALSE(cells[i]->isDeleted());
        EXPECT_EQ(cells[i]->imageContent()->image(), images[i]);
        EXPECT_EQ(images[i]->imageContents().indexOf(cells[i]->imageContent()), positions[i]);
    }
    EXPECT_EQ(seen, QStringList({"3 1", "2 1"})); // removal, then insertion back at 1

    undo.redo();
    EXPECT_TRUE(page->isDeleted());
    EXPECT_EQ(section->pages().size(), 2);
}

// A reader sees every page the file holds, in order, with its preview,
// however the pages were added: opening read-only lays no section out (a
// section without a layout would otherwise get one and lose the pages it
// does not need).
TEST_F(DocumentFileTest, EveryPageOfANewSectionReachesTheFile)
{
    enum class Adding { Add, InsertAtEnd, InsertFirst, SectionLinkedLast };
    const struct
    {
        const char *name;
        Adding adding;
        const char *expected; // the pages of each added section, by preview
    } cases[] = {
        {"added", Adding::Add, "a0,a1|b0,b1"},
        {"inserted at the end", Adding::InsertAtEnd, "a0,a1|b0,b1"},
        {"inserted first", Adding::InsertFirst, "a1,a0|b1,b0"},
        {"pages before the section joins the document", Adding::SectionLinkedLast, "a0,a1|b0,b1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A context for each case keeps the earlier documents out of the file, where exactly one
        // is expected.
        store::ManagedObjectContext fresh(gen::documentModel());
        auto *document = MVXDocument::insertInManagedObjectContext(&fresh);
        for (const char *prefix : {"a", "b"}) {
            auto *section = MVXSection::insertInManagedObjectContext(&fresh);
            if (c.adding != Adding::SectionLinkedLast)
                document->sectionsSet().add(section);
            for (int p = 0; p < 2; ++p) {
                auto *page = MVXPage::insertInManagedObjectContext(&fresh);
                page->setPreview(QByteArray("\xff\xd8 ") + prefix + QByteArray::number(p));
                // size() is the index one past the end, so this appends; inserting at 0 turns a0,
                // a1 into a1, a0.
                if (c.adding == Adding::InsertAtEnd)
                    section->pagesSet().insert(section->pagesSet().size(), page);
                else if (c.adding == Adding::InsertFirst)
                    section->pagesSet().insert(0, page);
                else
                    section->pagesSet().add(page);
            }
            if (c.adding == Adding::SectionLinkedLast)
                document->sectionsSet().add(section);
        }
        // The enum value gives each case a file of its own, sections-0 to sections-3, in the
        // folder they share.
        const QString file = dir.filePath(QStringLiteral("sections-%1.folvio").arg(int(c.adding)));
        ASSERT_TRUE(fresh.saveAs(file).ok());

        auto opened = ManagedObjectContext::open(gen::documentModel(), file, ManagedObjectContext::OpenMode::ReadOnly);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().toString());
        const QList<MVXDocument *> documents = opened.value()->fetch<MVXDocument>();
        ASSERT_EQ(documents.size(), 1);
        const QList<MVXSection *> sections = documents.first()->sections();
        // The new document's own section comes first, with its one page.
        ASSERT_EQ(sections.size(), 3);
        EXPECT_EQ(sections.first()->pages().size(), 1);
        QStringList added;
        // Skips the document's own section and drops the three bytes before the name, so page a0
        // reads as "a0".
        for (MVXSection *section : sections.mid(1)) {
            QStringList previews;
            for (MVXPage *page : section->pages())
                previews << QString::fromLatin1(page->preview().mid(3));
            added << previews.join(QLatin1Char(','));
        }
        EXPECT_EQ(added.join(QLatin1Char('|')), QString::fromLatin1(c.expected));
    }
}
