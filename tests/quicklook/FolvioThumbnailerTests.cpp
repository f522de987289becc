/*
 * Runs the thumbnailer program as a separate process on documents saved for each case, and checks
 * its exit code, the image or PDF it writes, and that the documents' folder stays untouched. A
 * test typically saves a document, takes `stateOf` the inputs folder, calls `run`, then compares
 * the folder with the earlier state. That state has to be taken after the last change a test makes
 * to its inputs, or the test's own writes would count as the program's. Results go to a second
 * folder for the same reason. The last test skips the process and asks the document reader
 * directly.
 */
#include "MVXQVFolvioDocument.h"

#include "DocumentTest.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// A flat colour at quality 95 survives JPEG compression nearly intact, so tests can recognise a
// preview by one pixel, with loose limits. The density works out as 2835 × 0.0254 = 72.009 dots
// per inch.
QByteArray jpeg(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // 72 dpi: a pixel is a point.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 95);
    return data;
}

// What a run must not change: the bytes and times of every file in the folder.
struct FolderState
{
    // Both maps are keyed by file name, so a file that appears or vanishes makes two states
    // unequal, just as a changed one does.
    QMap<QString, QByteArray> bytes;
    QMap<QString, QDateTime> modified;
    bool operator==(const FolderState &) const = default;
};

FolderState stateOf(const QString &folder)
{
    FolderState state;
    // Hidden and System widen the listing to dot files and to FIFOs, which plain Files would pass
    // over; a stray temporary file therefore shows up too.
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        struct stat status = {};
        // The type is read with stat, without opening the file, and `regular` stands first in the
        // condition below so that a FIFO never reaches open().
        const bool regular = ::stat(QFile::encodeName(info.filePath()).constData(), &status) == 0 && S_ISREG(status.st_mode);
        QFile file(info.filePath());
        // A FIFO is never opened: that would wait for a writer.
        state.bytes.insert(info.fileName(),
                           regular && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<not a file>"));
        state.modified.insert(info.fileName(), info.lastModified());
    }
    return state;
}

// Runs SQL on a file with a plain connection; the first column of the first
// row of the last statement's answer.
QString sql(const QString &path, const QString &statements)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QString answer;
    const QByteArray text = statements.toUtf8();
    const char *next = text.constData();
    while (next && *next) {
        sqlite3_stmt *statement = nullptr;
        // Each prepare compiles one statement and moves `next` to the text after it, which is how
        // the loop walks through several statements. `text` has to outlive the loop because `next`
        // points into it. No statement comes back for an error or for trailing blanks, and either
        // ends the loop.
        EXPECT_EQ(sqlite3_prepare_v2(db, next, -1, &statement, &next), SQLITE_OK) << sqlite3_errmsg(db);
        if (!statement)
            break;
        // One step is enough: it runs a statement that returns no rows to its end, and fetches the
        // first row of a query.
        const int step = sqlite3_step(statement);
        EXPECT_TRUE(step == SQLITE_ROW || step == SQLITE_DONE) << sqlite3_errmsg(db);
        if (step == SQLITE_ROW && sqlite3_column_count(statement) > 0)
            answer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // The column text belongs to the statement, so it is copied into `answer` before this.
        // sqlite3_close would refuse to close a connection that still has an open statement.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

QStringList pageColumns(const QString &path)
{
    return sql(path, "SELECT group_concat(name) FROM pragma_table_info('Page')").split(',');
}

// Gives the document the page table of an older version: the preview column
// right after the key instead of last. Opening it for writing would rebuild
// the table.
void makeOlderPageTable(const QString &path)
{
    // Taken before the columns move. The copy below names the columns on both sides, so each value
    // follows its name and not its position.
    const QString names = pageColumns(path).join(", ");
    // Takes what follows the first parenthesis of the CREATE TABLE text, drops the closing one and
    // splits at comma and space. This relies on the definitions being separated exactly so, with
    // no such pair inside a definition.
    QStringList definitions =
        sql(path, "SELECT sql FROM sqlite_schema WHERE name='Page'").section('(', 1).chopped(1).split(", ");
    const auto preview = std::find_if(definitions.begin(), definitions.end(),
                                      [](const QString &d) { return d.startsWith("\"preview\""); });
    ASSERT_NE(preview, definitions.end());
    const QString previewDefinition = *preview;
    definitions.erase(preview);
    definitions.insert(1, previewDefinition);
    // SQLite cannot reorder columns in place, so the table is renamed, created anew, filled and
    // the old one dropped. For example key, a, preview becomes key, preview, a.
    sql(path, QStringLiteral("ALTER TABLE Page RENAME TO old; CREATE TABLE Page (%1); "
                             "INSERT INTO Page (%2) SELECT %2 FROM old; DROP TABLE old")
                  .arg(definitions.join(", "), names));
}

class ThumbnailerTest : public DocumentTest
{
protected:
    // Saves a document of sections whose pages have the given previews
    // (empty: a page without one), with the file's time set in the past.
    QString saveDocument(const QString &name, const QList<QList<QByteArray>> &sections)
    {
        auto *document = MVXDocument::insertInManagedObjectContext(&context);
        // The new document's own section keeps its page without a preview.
        for (qsizetype s = 0; s < sections.size(); ++s) {
            MVXSection *section = MVXSection::insertInManagedObjectContext(&context);
            document->sectionsSet().add(section);
            for (const QByteArray &preview : sections[s]) {
                auto *page = MVXPage::insertInManagedObjectContext(&context);
                if (!preview.isEmpty())
                    page->setPreview(preview);
                section->pagesSet().add(page);
            }
        }
        const QString path = inputs.filePath(name);
        EXPECT_TRUE(context.saveAs(path).ok());
        // With an old time on the file, even a write that leaves the bytes the same shows up as a
        // new modification time.
        age(path);
        return path;
    }
    static void age(const QString &path)
    {
        // setFileTime needs an open file, and ReadWrite opens it without truncating. Call this
        // again after changing a document that was already saved.
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime);
    }
    QString output(const QString &name) const { return outputs.filePath(name); }

    // Gives the program's exit code, or -1 if it did not start, crashed, or ran longer than 60
    // seconds. Its error output goes to the test's own.
    static int run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(FOLVIO_THUMBNAILER), arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir inputsDir;
    QTemporaryDir outputsDir;
    // Initialised from the temporary folders above, so these have to stay declared after them.
    QDir inputs{inputsDir.path()};
    QDir outputs{outputsDir.path()};
};

TEST_F(ThumbnailerTest, ThumbnailComesFromTheFirstPreviewScaledToFit)
{
    // The first two sections have only pages without a preview, so the red one is the first to be
    // found. Fitted into 128 it becomes 128 by 300 × 128 / 400 = 96.
    const QString file = saveDocument("later.folvio", {{QByteArray()}, {QByteArray()},
                                                       {jpeg({400, 300}, Qt::red)}, {jpeg({100, 100}, Qt::blue)}});
    const auto before = stateOf(inputs.path());
    // The document is given as a file URL here and as a plain path further down; both forms have
    // to work.
    ASSERT_EQ(run({"-s", "128", QUrl::fromLocalFile(file).toString(), output("thumb.png")}), 0);

    const QImage thumbnail(output("thumb.png"));
    EXPECT_EQ(thumbnail.size(), QSize(128, 96));
    const QColor centre = thumbnail.pixelColor(64, 48);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.blue(), 60);
    EXPECT_EQ(stateOf(inputs.path()), before);

    // A preview smaller than the size is left as it is.
    ASSERT_EQ(run({"-s", "1024", file, output("large.png")}), 0);
    EXPECT_EQ(QImage(output("large.png")).size(), QSize(400, 300));
}

TEST_F(ThumbnailerTest, PreviewPDFHasOnePagePerPreviewInTheFirstPreviewsSize)
{
    // Six sections give three pages: the page without a preview, the section without pages and the
    // bytes that do not decode add none. The blue and green previews have other sizes, yet their
    // pages are 400 by 300 as well.
    const QString file = saveDocument(
        "pages.folvio", {{jpeg({400, 300}, Qt::red)}, {QByteArray()}, {}, {jpeg({120, 200}, Qt::blue)}, {"not a JPEG"},
                         {jpeg({50, 50}, Qt::green)}});
    const auto before = stateOf(inputs.path());
    ASSERT_EQ(run({"--preview", file, output("preview.pdf")}), 0);
    EXPECT_EQ(stateOf(inputs.path()), before);

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(output("preview.pdf")), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 3);
    for (int page = 0; page < pdf.pageCount(); ++page) {
        SCOPED_TRACE(page);
        const QSizeF size = pdf.pagePointSize(page);
        EXPECT_NEAR(size.width(), 400.0, 0.5);
        EXPECT_NEAR(size.height(), 300.0, 0.5);
    }
    // Blue in the middle tells this page from the red first and the green third, whose blue is
    // close to zero.
    const QImage second = pdf.render(1, QSize(40, 30));
    EXPECT_GT(second.pixelColor(20, 15).blue(), 200);
}

TEST_F(ThumbnailerTest, FailuresExitNonZeroAndWriteNothing)
{
    const QString noPreviews = saveDocument("empty.folvio", {{QByteArray()}, {QByteArray()}});
    const QString damaged = inputs.filePath("damaged.folvio");
    QFile::copy(saveDocument("good.folvio", {{jpeg({10, 10}, Qt::red)}}), damaged);
    {
        QFile file(damaged);
        file.open(QIODevice::ReadWrite);
        // The first 100 bytes are SQLite's file header. Leaving them whole keeps the file
        // recognisable as a database, while the schema that follows is overwritten.
        file.seek(100);
        file.write(QByteArray(4000, '\x5a'));
    }
    const QString notDocument = inputs.filePath("photo.folvio");
    {
        QFile file(notDocument);
        file.open(QIODevice::WriteOnly);
        file.write(jpeg({20, 20}, Qt::red));
    }
    // Opening a FIFO for reading blocks until a writer comes, so a program that simply opened it
    // would hang until `run` gives up.
    const QString fifo = inputs.filePath("fifo.folvio");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case
    {
        const char *name;
        QStringList arguments;
    };
    const Case cases[] = {
        {"no previews", {"-s", "64", noPreviews, output("out.png")}},
        {"no previews, preview", {"--preview", noPreviews, output("out.pdf")}},
        {"damaged store", {"-s", "64", damaged, output("out.png")}},
        {"not a document", {"-s", "64", notDocument, output("out.png")}},
        {"fifo", {"-s", "64", fifo, output("out.png")}},
        {"fifo, preview", {"--preview", fifo, output("out.pdf")}},
        {"missing file", {"-s", "64", inputs.filePath("missing.folvio"), output("out.png")}},
        {"no size", {noPreviews, output("out.png")}},
        {"bad size", {"-s", "-3", noPreviews, output("out.png")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = stateOf(inputs.path());
        EXPECT_NE(run(c.arguments), 0);
        // The cases share one outputs folder, so it has to be empty after each of them.
        EXPECT_TRUE(QDir(outputs.path()).isEmpty());
        EXPECT_EQ(stateOf(inputs.path()), before);
    }
}

TEST_F(ThumbnailerTest, AJournalBesideTheDocumentIsLeftAlone)
{
    // The leftovers of a crashed save: a finished journal (zeroed header) and
    // one that looks hot. Whatever a run makes of them, the document, the
    // journal and the folder stay exactly as they were.
    const QByteArray journals[] = {QByteArray(512, '\0') + QByteArray(1536, '\x11'), QByteArray(2048, '\x11')};
    for (int i = 0; i < 2; ++i) {
        const QByteArray &content = journals[i];
        SCOPED_TRACE(i == 0 ? "finished journal" : "hot-looking journal");
        const QString file = saveDocument(QStringLiteral("journal%1.folvio").arg(i), {{jpeg({40, 30}, Qt::red)}});
        // SQLite looks for a journal under exactly this name. An ordinary open would try to roll a
        // hot one back into the document and then delete it; a zero first byte marks it as
        // finished.
        QFile journal(file + "-journal");
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(content);
        // Closed before its time is set, so that no buffered write can move the time afterwards.
        journal.close();
        age(journal.fileName());
        const auto before = stateOf(inputs.path());

        // The exit codes are left unchecked on purpose: only the untouched folder counts here.
        run({"-s", "32", file, output("thumb.png")});
        run({"--preview", file, output("preview.pdf")});
        EXPECT_EQ(stateOf(inputs.path()), before);
    }
}

TEST_F(ThumbnailerTest, AnOlderDocumentIsReadAsItStands)
{
    const QString file = saveDocument("older.folvio", {{QByteArray()}, {jpeg({60, 40}, Qt::red)}});
    makeOlderPageTable(file);
    // Rebuilding the table wrote to the file, so its time is set back again.
    age(file);
    // A failed assertion inside the helper returns only from the helper, so the layout is
    // confirmed here before the test relies on it.
    ASSERT_NE(pageColumns(file).last(), "preview");
    const auto before = stateOf(inputs.path());

    ASSERT_EQ(run({"-s", "32", file, output("thumb.png")}), 0);
    // 40 × 32 / 60 is 21.33, which gives a height of 21.
    EXPECT_EQ(QImage(output("thumb.png")).size(), QSize(32, 21));
    ASSERT_EQ(run({"--preview", file, output("preview.pdf")}), 0);
    EXPECT_EQ(stateOf(inputs.path()), before);
    EXPECT_NE(pageColumns(file).last(), "preview");
}

TEST_F(ThumbnailerTest, DocumentReadsPreviewsInSectionAndPageOrder)
{
    // Both previews begin with the two bytes that open a JPEG but hold no image. previewData hands
    // them over undecoded and leaves out the pages without one, while the calls that decode come
    // back empty.
    const QString file = saveDocument("order.folvio", {{QByteArray()}, {"\xff\xd8 one"}, {"\xff\xd8 two"}, {QByteArray()}});
    auto document = MVXQVFolvioDocument::open(file);
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(document->previewData(), (QList<QByteArray>{"\xff\xd8 one", "\xff\xd8 two"}));
    // The first preview does not decode: no thumbnail, and no image from it.
    EXPECT_FALSE(document->thumbnail());
    EXPECT_TRUE(document->previewImages().isEmpty());
}

} // namespace
