/*
 * Checks opening PDF files and reading their pages, labels, size and attributes. Fixtures are
 * written to a temporary folder and opened by URL, some of them damaged on purpose. A document
 * that cannot be opened still exists as an object: it has an error and a page count of zero, so
 * callers ask for the error instead of catching anything. Inputs that could hang or exhaust the
 * reader are opened in a child process, which reports the outcome as a number.
 */
#include "document/image/MVXImageProperties.h"
#include "document/pdf/MVXPDFDocument.h"

#include "InChildProcess.h"
#include "LogCapture.h"
#include "PdfFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class PDFDocumentTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return _dir.filePath(name); }

    // Writes the fixture and opens it.
    std::unique_ptr<MVXPDFDocument> open(const PdfFixture &fixture, const QString &name = QStringLiteral("a.pdf"))
    {
        // Has to be an EXPECT: the fatal ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(fixture.write(path(name)));
        return std::make_unique<MVXPDFDocument>(QUrl::fromLocalFile(path(name)));
    }

    // Each test has its own folder, which is removed with its contents when the test object goes
    // away.
    QTemporaryDir _dir;
};

PdfFixture pages(int count)
{
    PdfFixture fixture;
    // The parentheses matter: they ask for this many default pages, which a test can then adjust
    // one by one.
    fixture.pages = QList<PdfFixturePage>(count);
    return fixture;
}

TEST_F(PDFDocumentTest, HandsOutOneNewWrapperPerPageBelowTheCount)
{
    const auto document = open(pages(3));
    ASSERT_FALSE(document->openError()) << qPrintable(document->openError()->toString());
    EXPECT_EQ(document->pageCount(), 3u);

    // Asking twice for a page gives two separate objects, so the caller owns what it receives and
    // nothing is shared through a cache.
    const auto first = document->pageAtIndex(2);
    const auto second = document->pageAtIndex(2);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->pageIndex(), 2);
    EXPECT_EQ(document->pageAtIndex(3), nullptr);
    // The low 32 bits of this index are all zero. Cut down to a 32-bit int it would become 0 and
    // wrongly return the first page.
    EXPECT_EQ(document->pageAtIndex(quint64(1) << 40), nullptr);
}

TEST_F(PDFDocumentTest, FilesThatCannotBeOpenedHaveNoPages)
{
    // A complete file, of which the last case keeps only the first half: the header is right, but
    // the end is gone.
    const QByteArray valid = pages(1).bytes();
    ASSERT_TRUE(QDir(_dir.path()).mkdir(QStringLiteral("folder.pdf")));
    // A FIFO without a writer: opening it for reading would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.pdf"))).constData(), 0600), 0);

    // Null and empty content differ. A null array writes no file, which suits the missing one, the
    // folder and the FIFO; QByteArray("") is empty but not null and so creates a file of zero
    // bytes.
    struct Case
    {
        const char *name;
        QUrl url;
        QByteArray content; // written to the url's file when not null
        MVXPDFDocument::OpenError error;
    };
    const auto file = [this](const char *name) { return QUrl::fromLocalFile(path(QString::fromLatin1(name))); };
    const Case cases[] = {
        {"missing", file("missing.pdf"), {}, MVXPDFDocument::CannotOpen},
        {"not local", QUrl(QStringLiteral("https://example.invalid/a.pdf")), {}, MVXPDFDocument::NotLocalFile},
        {"folder", file("folder.pdf"), {}, MVXPDFDocument::NotRegularFile},
        {"fifo", file("fifo.pdf"), {}, MVXPDFDocument::NotRegularFile},
        {"empty", file("empty.pdf"), QByteArray(""), MVXPDFDocument::NotPDF},
        {"not a PDF", file("text.pdf"), QByteArray("Hello, this is text.\n"), MVXPDFDocument::NotPDF},
        {"header only", file("header.pdf"), QByteArray("%PDF-1.4\n"), MVXPDFDocument::NotPDF},
        {"first half", file("half.pdf"), valid.left(valid.size() / 2), MVXPDFDocument::NotPDF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writing to the FIFO would block as well, since no one reads from it; its null content
        // skips this block. The file is closed at the end of the block, before the document opens
        // it.
        if (!c.content.isNull()) {
            QFile out(c.url.toLocalFile());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        LogCapture log;
        const MVXPDFDocument document(c.url);
        EXPECT_EQ(document.pageCount(), 0u);
        EXPECT_EQ(document.pageAtIndex(0), nullptr);
        EXPECT_TRUE(document.propertiesForDocument().isEmpty());
        // Checked with ASSERT because the next lines look inside the error, which is only there
        // when opening failed.
        ASSERT_TRUE(document.openError());
        EXPECT_EQ(document.openError()->domain, QStringLiteral("folvio.pdf"));
        EXPECT_EQ(document.openError()->code, c.error) << qPrintable(document.openError()->description);
    }
}

TEST_F(PDFDocumentTest, ADamagedCrossReferenceTableIsRepaired)
{
    PdfFixture fixture = pages(2);
    fixture.pages[1].cropBox = "[0 0 300 400]";
    fixture.pages[1].rotate = "90";
    QByteArray bytes = fixture.bytes();
    // Every offset of the table is wrong.
    bytes.replace("0000000009 00000 n", "0000000999 00000 n");
    // Finds the number after the last "startxref", whose ten characters include the line break.
    // Overwriting it with 12 sends a reader to a place that is not the table, so the objects have
    // to be found by other means.
    const qsizetype at = bytes.lastIndexOf("startxref\n") + 10;
    bytes.replace(at, bytes.indexOf('\n', at) - at, "12");
    QFile out(path(QStringLiteral("damaged.pdf")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closing writes out the buffered bytes; the document would otherwise read an incomplete file.
    out.close();

    LogCapture log;
    const MVXPDFDocument document(QUrl::fromLocalFile(out.fileName()));
    ASSERT_EQ(document.pageCount(), 2u);
    // The crop box of 300 by 400 is turned by 90 degrees, so the size reads 400 by 300. This shows
    // that the attributes of the page survive the repair and not just the page count.
    EXPECT_EQ(document.pageAtIndex(1)->sizeForBox(MVXPDFPage::Box::CropBox), QSizeF(400, 300));
}

// Files the renderer would spin on or inflate without end are refused before it
// sees them. Opened in a child process: a regression fails instead of hanging.
TEST_F(PDFDocumentTest, FilesTooCostlyToReadAreRefusedBeforeRendering)
{
    PdfFixture looping = pages(1);
    looping.treeListsItself = true;
    PdfFixture bomb = pages(2);
    // One byte past the limit. A long run of blanks deflates to very little, so the file itself
    // stays small and only the inflated size can give it away. The page has index 1 and is called
    // page 2 in the message.
    bomb.pages[1].content = QByteArray(MVXPDFDocument::kMaxPageContentBytes + 1, ' ');
    bomb.pages[1].deflated = true;
    PdfFixture withinTheCap = pages(1);
    // Well filled but below the limit: a large page alone must not be a reason for refusal.
    withinTheCap.pages[0].content = QByteArray(1024 * 1024, ' ') + cornerMarks(0, 0, 792);
    withinTheCap.pages[0].deflated = true;
    const struct
    {
        const char *name;
        PdfFixture fixture;
        int error; // 0: opens with its pages
        const char *reason;
    } cases[] = {
        {"page tree lists itself", looping, MVXPDFDocument::NotPDF, "Loop detected"},
        {"page content inflates past the cap", bomb, MVXPDFDocument::TooLarge, "page 2 holds more than 64 MiB"},
        {"page content within the cap", withinTheCap, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.fixture.write(path(QStringLiteral("costly.pdf"))));
        // The child can only hand back a number. 0 means opened with the expected pages, 100 a
        // wrong page count, and 101 an error that lacks the expected reason or still has pages.
        // Any other value is the code of the open error. 100 and 101 match no expected value in
        // the table, so either one fails the test.
        const auto opened = inChildProcess([&] {
            LogCapture log;
            const MVXPDFDocument document(QUrl::fromLocalFile(path(QStringLiteral("costly.pdf"))));
            if (!document.openError())
                return document.pageCount() == quint64(c.fixture.pages.size()) ? 0 : 100;
            const bool told = document.openError()->description.contains(QLatin1String(c.reason));
            return document.pageCount() == 0 && told ? document.openError()->code : 101;
        });
        EXPECT_EQ(opened, c.error);
    }
}

// The size comes from the media box at the root of the page tree and is its upper right corner:
// [10 10 605 852] gives 605 by 852, not 595 by 842. A box that is missing there or malformed
// yields no properties at all, even though the page can still be opened.
TEST_F(PDFDocumentTest, DocumentSizeIsTheCornerOfThePageTreeMediaBox)
{
    struct Case
    {
        const char *name;
        QByteArray treeMediaBox;
        QVariantMap expected;
    };
    const auto size = [](double width, double height) {
        return QVariantMap{{kMVXImagePropertyPixelWidth, width}, {kMVXImagePropertyPixelHeight, height}};
    };
    const Case cases[] = {
        {"at the origin", "[0 0 595 842]", size(595, 842)},
        {"moved: the corner, not the extent", "[10 10 605 852]", size(605, 852)},
        {"reals", "[0 0 595.5 842.25]", size(595.5, 842.25)},
        {"only on the pages", "", {}},
        {"three numbers", "[0 0 595]", {}},
        {"five numbers", "[0 0 595 842 1]", {}},
        {"not a number", "[0 0 /Wide 842]", {}},
        {"not an array", "(A4)", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PdfFixture fixture = pages(1);
        fixture.treeMediaBox = c.treeMediaBox;
        const auto document = open(fixture);
        ASSERT_EQ(document->pageCount(), 1u);
        EXPECT_EQ(document->propertiesForDocument(), c.expected);
    }
}

TEST_F(PDFDocumentTest, PageLabelsFollowTheNumberingRanges)
{
    PdfFixture fixture = pages(13);
    // Each number in the list is the index of the page where a range starts, and the range lasts
    // until the next one. The range at 5 has the prefix "A-", letters and a start of 3, so pages 5
    // and 6 read A-C and A-D. The range at 7 has a prefix but no style and shows no number.
    fixture.pageLabels = "<< /Nums [0 << /S /r >> 3 << /S /D >> 5 << /P (A-) /S /A /St 3 >> 7 << /P (Cover) >>"
                         " 8 << /S /a /St 27 >> 9 << /S /R /St 1999 >> 10 << /S /r /St 100000 >>"
                         " 11 << /P <FEFF00E9> /S /D /St 7 >> 12 << /S /Unknown >>] >>";
    const auto document = open(fixture);
    // Letter 27 follows z and reads "aa". The roman range starting at 100000 falls back to plain
    // digits, and an unknown style gives an empty label. The escape in the second to last label
    // takes exactly four hex digits, so the 7 after it is a character of its own.
    const QStringList expected = {QStringLiteral("i"),  QStringLiteral("ii"),  QStringLiteral("iii"),
                                  QStringLiteral("1"),  QStringLiteral("2"),   QStringLiteral("A-C"),
                                  QStringLiteral("A-D"), QStringLiteral("Cover"), QStringLiteral("aa"),
                                  QStringLiteral("MCMXCIX"), QStringLiteral("100000"),
                                  QString::fromUtf8("\u00e97"), QString()};
    ASSERT_EQ(document->pageCount(), quint64(expected.size()));
    for (qsizetype index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(document->pageAtIndex(index)->label(), expected[index]);
    }
}

// A document without numbering ranges gives empty labels; no page number is made up in their
// place.
TEST_F(PDFDocumentTest, PagesOfADocumentWithoutLabelsHaveNone)
{
    const auto document = open(pages(2));
    EXPECT_TRUE(document->pageAtIndex(0)->label().isEmpty());
    EXPECT_TRUE(document->pageAtIndex(1)->label().isEmpty());
}

TEST_F(PDFDocumentTest, PagesCarryTheStatedDocumentAttributes)
{
    PdfFixture fixture = pages(1);
    fixture.info = "<< /Title (Annual report) /Author <FEFF00C5006B0065> /CreationDate (D:20240131123000Z) "
                   "/Subject () >>";
    const auto document = open(fixture);
    // The attributes belong to the document but are read through a page. The author is written as
    // a hex string starting with the byte order mark FEFF and must be decoded as UTF-16.
    const QVariantMap properties = document->pageAtIndex(0)->properties();
    EXPECT_EQ(properties.value(MVXPDFDocumentTitleAttribute).toString(), QStringLiteral("Annual report"));
    EXPECT_EQ(properties.value(MVXPDFDocumentAuthorAttribute).toString(), QString::fromUtf8("\u00c5ke"));
    // The trailing Z in the file means UTC, so the expected time is given in UTC and does not
    // depend on the time zone of the machine.
    EXPECT_EQ(properties.value(MVXPDFDocumentCreationDateAttribute).toDateTime(),
              QDateTime(QDate(2024, 1, 31), QTime(12, 30), Qt::UTC));
    // What the file does not state is left out.
    EXPECT_FALSE(properties.contains(MVXPDFDocumentSubjectAttribute));
    EXPECT_FALSE(properties.contains(MVXPDFDocumentModificationDateAttribute));
}

} // namespace
