// Cost of the document store as documents grow: inserting a document of N
// images with one cell each, its first save, reopening it, and saving one
// change to it. Items are objects (every entity counted).
//
// Reference from the same run: bare SQLite doing the same to the same rows
// ("ref_ms", "ratio_vs_sqlite"): the tables of the saved file made anew with
// its own schema and journal mode and the store's synchronous setting (EXTRA),
// its rows inserted with one prepared statement per table in one transaction
// (first save; into a database in memory for the insert); every row of every
// table read back, every column (reopen); one column of one row updated in a
// transaction (one change).

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXGridLayout.h"

#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <vector>

namespace {

// Times four operations of the document store and sets each against plain SQLite handling the same
// rows. makeDocument() builds the object graph, the store saves it, and readSavedFile() copies the
// schema and rows of that file into memory, from where the bare functions replay them. The
// reference runs after the benchmark loop, so it adds nothing to the store's figures. Each
// benchmark keeps its own sum of elapsed seconds for the ratio, apart from the time the library
// reports.
constexpr int CellsPerPage = 12;

// The undo manager is declared before the context that points to it, so the context is destroyed
// first and never outlives it.
struct Document
{
    platform::UndoManager undo;
    store::ManagedObjectContext context{gen::documentModel()};
    qint64 objects = 0;
};

// A section with a grid layout, `images` images, and for each one image
// content and one cell, twelve cells to a page with a small preview each.
std::unique_ptr<Document> makeDocument(int images)
{
    auto d = std::make_unique<Document>();
    // Grouping by event is off, so the group opened below has to be closed by hand; the whole
    // build falls into that one group.
    d->undo.setGroupsByEvent(false);
    d->context.setUndoManager(&d->undo);
    d->undo.beginUndoGrouping();
    auto *document = MVXDocument::insertInManagedObjectContext(&d->context);
    auto *info = MVXPrintInfo::insertInManagedObjectContext(&d->context);
    document->setPrintInfo(info);
    info->setPageSize(QSizeF(595.2755905511812, 841.8897637795277));
    auto *section = MVXSection::insertInManagedObjectContext(&d->context);
    document->sectionsSet().add(section);
    section->setLayout(MVXGridLayout::insertInManagedObjectContext(&d->context));
    // The document, its print info, the section and the grid layout.
    d->objects = 4;
    const QByteArray preview(8 * 1024, '\x5a');
    MVXPage *page = nullptr;
    for (int i = 0; i < images; ++i) {
        // Starts a page at every twelfth image. 100 images give 9 pages, the last with 4 cells,
        // and 4 + 9 + 3 * 100 = 313 objects.
        if (i % CellsPerPage == 0) {
            page = MVXPage::insertInManagedObjectContext(&d->context);
            page->setPreview(preview);
            section->pagesSet().add(page);
            ++d->objects;
        }
        auto *image = MVXImage::insertInManagedObjectContext(&d->context);
        image->setPageIndexValue(i);
        section->imagesSet().add(image);
        auto *cell = MVXCell::insertInManagedObjectContext(&d->context);
        // Four columns and three rows to a page: i = 17 is cell 5 of its page and lands at x =
        // 140, y = 200, with z = 5.
        cell->setXValue(float(i % 4) * 140.0f);
        cell->setYValue(float(i % CellsPerPage / 4) * 200.0f);
        cell->setWidthValue(130.0f);
        cell->setHeightValue(190.0f);
        cell->setZValue(i % CellsPerPage);
        page->addCellsObject(cell);
        auto *content = MVXImageContent::insertInManagedObjectContext(&d->context);
        content->setScaleValue(0.5f);
        cell->setImageContent(content);
        image->imageContentsSet().add(content);
        d->objects += 3;
    }
    d->undo.endUndoGrouping();
    return d;
}

// --- Bare SQLite over the same file

using Row = std::vector<QVariant>;

// One table of the saved file, with enough to make it again: its CREATE statement, and its rows
// with values in the order of SELECT *, which is also the order in which the INSERT binds them.
struct Table
{
    QByteArray name;
    QByteArray create;
    int columns = 0;
    std::vector<Row> rows;
};

// The tables of a saved document with their rows, and its journal mode.
struct SavedFile
{
    QByteArray journalMode;
    QList<QByteArray> otherSchema; // indexes
    std::vector<Table> tables;
};

// Owns one SQLite handle, which is why it cannot be copied: two owners would close it twice. After
// a failed open the handle is null, exec() returns false and prepare() returns null. Statements
// must be finalized before the connection goes, as sqlite3_close() refuses to close while one is
// left.
class Connection
{
public:
    explicit Connection(const QString &path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &_db, flags, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and that handle has to
            // be closed too.
            sqlite3_close(_db);
            _db = nullptr;
        }
    }
    ~Connection() { sqlite3_close(_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return _db != nullptr; }
    bool exec(const QByteArray &sql) { return _db && sqlite3_exec(_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The caller owns the statement and finalizes it. It is null when the SQL does not compile, so
    // callers test it before stepping in a loop.
    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (_db)
            sqlite3_prepare_v2(_db, sql.constData(), int(sql.size()), &statement, nullptr);
        return statement;
    }

private:
    sqlite3 *_db = nullptr;
};

// Goes by the type stored in this row, not the column's declared type, so that bindValue() can
// write the value back with the same type. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return {};
    }
}

// The reverse of columnValue(): its cases match the four types produced there, and an invalid
// QVariant falls to the default and is bound as NULL. Parameters count from 1, columns from 0.
void bindValue(sqlite3_stmt *statement, int parameter, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, parameter, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(statement, parameter, value.toDouble());
        break;
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; `text` is gone by the time the
        // statement is stepped.
        sqlite3_bind_text(statement, parameter, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray blob = value.toByteArray();
        sqlite3_bind_blob(statement, parameter, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_null(statement, parameter);
    }
}

SavedFile readSavedFile(const QString &path)
{
    SavedFile file;
    Connection db(path, SQLITE_OPEN_READONLY);
    if (sqlite3_stmt *mode = db.prepare("PRAGMA journal_mode")) {
        if (sqlite3_step(mode) == SQLITE_ROW)
            file.journalMode = reinterpret_cast<const char *>(sqlite3_column_text(mode, 0));
        sqlite3_finalize(mode);
    }
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text. They are left
    // out, as creating the table brings them back.
    sqlite3_stmt *schema = db.prepare("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL");
    while (schema && sqlite3_step(schema) == SQLITE_ROW) {
        const QByteArray type = reinterpret_cast<const char *>(sqlite3_column_text(schema, 0));
        const QByteArray name = reinterpret_cast<const char *>(sqlite3_column_text(schema, 1));
        const QByteArray sql = reinterpret_cast<const char *>(sqlite3_column_text(schema, 2));
        // Names beginning with "sqlite_" are reserved, and a CREATE TABLE for one would be refused
        // when the schema is replayed.
        if (type == "table" && !name.startsWith("sqlite_"))
            file.tables.push_back(Table{name, sql, 0, {}});
        else if (type != "table")
            file.otherSchema << sql;
    }
    sqlite3_finalize(schema);
    for (Table &table : file.tables) {
        sqlite3_stmt *rows = db.prepare("SELECT * FROM \"" + table.name + "\"");
        // Taken from the statement rather than from a row, so a table without rows has its column
        // count too.
        table.columns = rows ? sqlite3_column_count(rows) : 0;
        while (rows && sqlite3_step(rows) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < table.columns; ++c)
                row.push_back(columnValue(rows, c));
            table.rows.push_back(std::move(row));
        }
        sqlite3_finalize(rows);
    }
    return file;
}

// The schema and rows of `file` written into the database at `path`, as a
// first save writes them; seconds.
double bareFirstSave(const SavedFile &file, const QString &path)
{
    // A file left from before would already hold the tables, and the CREATE statements would fail.
    // The removal is not timed; opening the database is.
    if (path != QLatin1String(":memory:"))
        QFile::remove(path);
    QElapsedTimer timer;
    timer.start();
    Connection db(path);
    db.exec("PRAGMA journal_mode=" + file.journalMode);
    db.exec("PRAGMA synchronous=EXTRA");
    db.exec("BEGIN");
    for (const Table &table : file.tables)
        db.exec(table.create);
    // The indexes exist before the rows go in, so each insert also pays for updating them.
    for (const QByteArray &sql : file.otherSchema)
        db.exec(sql);
    for (const Table &table : file.tables) {
        QByteArray sql = "INSERT INTO \"" + table.name + "\" VALUES (";
        // Three columns give VALUES (?,?,?).
        for (int c = 0; c < table.columns; ++c)
            sql += c ? ",?" : "?";
        sql += ")";
        sqlite3_stmt *insert = db.prepare(sql);
        for (const Row &row : table.rows) {
            for (int c = 0; c < table.columns; ++c)
                bindValue(insert, c + 1, row[size_t(c)]);
            sqlite3_step(insert);
            // A stepped statement must be reset before it takes new values. The bindings survive
            // the reset, but the next row overwrites every one of them.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    db.exec("COMMIT");
    // The clock is read before `db` is destroyed, so closing the connection is not counted.
    return double(timer.nsecsElapsed()) / 1e9;
}

// Every column of every row of every table of the file read; seconds.
double bareReadAll(const SavedFile &file, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    Connection db(path, SQLITE_OPEN_READONLY);
    // Only the table names and column counts come from `file`; the rows are read from disk again
    // and turned into QVariants, so that conversion is part of the time.
    for (const Table &table : file.tables) {
        sqlite3_stmt *rows = db.prepare("SELECT * FROM \"" + table.name + "\"");
        while (rows && sqlite3_step(rows) == SQLITE_ROW)
            for (int c = 0; c < table.columns; ++c)
                benchmark::DoNotOptimize(columnValue(rows, c));
        sqlite3_finalize(rows);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// Seconds per update of one column of the last row of the cell table, each
// in a transaction of its own, `rounds` rounds.
double bareOneChange(const SavedFile &file, const QString &path, int rounds)
{
    // Takes the first table with "cell" in its name, in any case. Without one, or without rows in
    // it, the result is 0, which makes reportReference() leave out the ratio.
    const auto cells = std::find_if(file.tables.begin(), file.tables.end(),
                                    [](const Table &table) { return table.name.toLower().contains("cell"); });
    if (cells == file.tables.end() || cells->rows.empty())
        return 0;
    Connection db(path);
    db.exec("PRAGMA journal_mode=" + file.journalMode);
    db.exec("PRAGMA synchronous=EXTRA");
    // The first column of floating-point values (a frame value) moves by one.
    QByteArray column;
    if (sqlite3_stmt *info = db.prepare("PRAGMA table_info(\"" + cells->name + "\")")) {
        while (column.isEmpty() && sqlite3_step(info) == SQLITE_ROW) {
            // In table_info, column 1 is the name and column 2 the declared type. Parts of type
            // names are matched, so FLOAT and DOUBLE both count.
            const QByteArray type = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(info, 2))).toUpper();
            if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
                column = reinterpret_cast<const char *>(sqlite3_column_text(info, 1));
        }
        sqlite3_finalize(info);
    }
    if (column.isEmpty())
        return 0;
    // Prepared once, outside the timing; the rounds measure only BEGIN, the update and COMMIT.
    sqlite3_stmt *update = db.prepare("UPDATE \"" + cells->name + "\" SET \"" + column + "\" = \"" + column
                                      + "\" + 1 WHERE rowid = (SELECT max(rowid) FROM \"" + cells->name + "\")");
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        db.exec("BEGIN");
        sqlite3_step(update);
        sqlite3_reset(update);
        db.exec("COMMIT");
    }
    sqlite3_finalize(update);
    return double(timer.nsecsElapsed()) / 1e9 / rounds;
}

// The same rows inserted into a database in memory; seconds.
double bareInsertInMemory(const SavedFile &file)
{
    // A database in memory can only use the journal modes MEMORY and OFF, so asking for a file's
    // mode such as WAL has no effect here.
    return bareFirstSave(file, QStringLiteral(":memory:"));
}

SavedFile savedFileOf(int images)
{
    // Declared before the document, so the context is destroyed before the folder is deleted. The
    // result holds copies of the rows and does not need the file.
    QTemporaryDir dir;
    auto d = makeDocument(images);
    const QString path = dir.filePath("reference.folvio");
    if (!d->context.saveAs(path).ok())
        return {};
    return readSavedFile(path);
}

void reportReference(benchmark::State &state, double seconds, double referenceSeconds)
{
    state.counters["ref_ms"] = referenceSeconds * 1000.0;
    if (referenceSeconds > 0)
        state.counters["ratio_vs_sqlite"] = seconds / referenceSeconds;
}

double secondsPerIteration(benchmark::State &state, double seconds)
{
    // The lower bound of 1 avoids a division by zero when no iteration ran.
    return seconds / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void Insert(benchmark::State &state)
{
    qint64 objects = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto d = makeDocument(int(state.range(0)));
        // Stops before the document is destroyed; the pause below keeps that out of the library's
        // time as well.
        seconds += double(timer.nsecsElapsed()) / 1e9;
        objects += d->objects;
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(objects);
    reportReference(state, secondsPerIteration(state, seconds), bareInsertInMemory(savedFileOf(int(state.range(0)))));
}

void FirstSave(benchmark::State &state)
{
    QTemporaryDir dir;
    qint64 objects = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = makeDocument(int(state.range(0)));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!d->context.saveAs(dir.filePath("bench.folvio")).ok())
            state.SkipWithError("save failed");
        seconds += double(timer.nsecsElapsed()) / 1e9;
        objects += d->objects;
    }
    state.SetItemsProcessed(objects);
    // Reads the file the last iteration left, so the reference writes the rows the store has just
    // saved.
    const SavedFile file = readSavedFile(dir.filePath("bench.folvio"));
    reportReference(state, secondsPerIteration(state, seconds), bareFirstSave(file, dir.filePath("reference.folvio")));
}

void Reopen(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.folvio");
    auto d = makeDocument(int(state.range(0)));
    if (!d->context.saveAs(file).ok()) {
        state.SkipWithError("save failed");
        return;
    }
    qint64 objects = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto opened = store::ManagedObjectContext::open(gen::documentModel(), file,
                                                        store::ManagedObjectContext::OpenMode::ReadOnly);
        if (!opened.ok())
            state.SkipWithError("open failed");
        seconds += double(timer.nsecsElapsed()) / 1e9;
        objects += d->objects;
    }
    state.SetItemsProcessed(objects);
    // The file is read into memory before bareReadAll() starts its timer, so only the second
    // reading counts.
    reportReference(state, secondsPerIteration(state, seconds), bareReadAll(readSavedFile(file), file));
}

// One cell moved and saved: the cost should not grow with the document.
void SaveOneChange(benchmark::State &state)
{
    QTemporaryDir dir;
    auto d = makeDocument(int(state.range(0)));
    if (!d->context.saveAs(dir.filePath("bench.folvio")).ok()) {
        state.SkipWithError("save failed");
        return;
    }
    MVXCell *cell = d->context.fetch<MVXCell>().last();
    float x = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // x grows with each pass, so every save has a changed value to write.
        cell->setXValue(x += 1.0f);
        if (!d->context.save().ok())
            state.SkipWithError("save failed");
        seconds += double(timer.nsecsElapsed()) / 1e9;
    }
    state.SetItemsProcessed(state.iterations());
    const QString file = dir.filePath("bench.folvio");
    const SavedFile saved = readSavedFile(file);
    const QString copy = dir.filePath("reference.folvio");
    // The updates run on a copy made from the saved rows, because the document's context is still
    // alive on the original file. Making the copy is not part of the reference time.
    bareFirstSave(saved, copy);
    reportReference(state, secondsPerIteration(state, seconds),
                    bareOneChange(saved, copy, std::max(3, int(state.iterations()))));
}

} // namespace

BENCHMARK(Insert)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSave)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Reopen)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveOneChange)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
