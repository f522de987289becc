// The kill -9 trial: a writer process saves a document over and over and is
// killed at random moments; after each kill the document must open and hold
// exactly a state that a save committed (the last one begun or the one
// before). Not a test of ctest: run it by hand or from a script.
//
//   store_kill_trial [runs] [folder]   runs (default 100) in `folder` (default a temporary one)
//
// Prints the runs, the kills that hit a save in progress and the documents
// that were not equal to a committed state (must be 0); exits 1 when there is one.
#include "StoreTestModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace store;

namespace {

// The state after save `step`: one book per step, each fifth book renamed
// later and each seventh removed, so saves insert, update and delete.
QStringList expectedTitles(int step)
{
    QStringList titles;
    for (int i = 0; i <= step; ++i) {
        if (i % 7 == 3 && i + 2 <= step)
            continue;
        titles << (i % 5 == 1 && i + 1 <= step ? QStringLiteral("renamed %1") : QStringLiteral("book %1")).arg(i);
    }
    return titles;
}

void applyStep(ManagedObjectContext &context, int step)
{
    ManagedObject *book = context.insertNewObject(QStringLiteral("Book"));
    (void)book->setValueForKey(QStringLiteral("title"), QStringLiteral("book %1").arg(step));
    // A large lazy value makes saves long enough to be hit.
    (void)book->setValueForKey(QStringLiteral("cover"), QByteArray(64 * 1024, char('a' + step % 26)));
    for (ManagedObject *b : context.fetchObjects(QStringLiteral("Book"))) {
        const QString title = b->valueForKey(QStringLiteral("title")).toString();
        const int i = title.section(QLatin1Char(' '), 1).toInt();
        if (i == step - 1 && i % 5 == 1 && title.startsWith(QLatin1String("book")))
            (void)b->setValueForKey(QStringLiteral("title"), QStringLiteral("renamed %1").arg(i));
        if (i == step - 2 && i % 7 == 3)
            context.deleteObject(b);
    }
}

QStringList sortedTitles(const ManagedObjectContext &context)
{
    QStringList titles;
    for (ManagedObject *b : context.fetchObjects(QStringLiteral("Book")))
        titles << b->valueForKey(QStringLiteral("title")).toString();
    return titles;
}

void note(int fd, const QByteArray &line)
{
    (void)!::write(fd, line.constData(), size_t(line.size()));
    ::fdatasync(fd);
}

// The writer: saves step after step until it is killed. Every few steps a
// Save As onto its own file takes the other path (temporary file, rename).
int writer(const QString &document, const QString &log)
{
    const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    std::unique_ptr<ManagedObjectContext> context;
    int step = 0;
    if (QFile::exists(document)) {
        auto opened = ManagedObjectContext::open(storeTestModel(), document, ManagedObjectContext::OpenMode::ReadWrite);
        if (!opened) {
            std::fprintf(stderr, "writer: %s\n", qPrintable(opened.error().description));
            return 2;
        }
        context = std::move(opened).value();
        step = int(context->fetchObjects(QStringLiteral("Book")).size()) == 0 ? 0 : -1;
        for (ManagedObject *b : context->fetchObjects(QStringLiteral("Book")))
            step = std::max(step, b->valueForKey(QStringLiteral("title")).toString().section(QLatin1Char(' '), 1).toInt());
        ++step;
    } else {
        context = std::make_unique<ManagedObjectContext>(storeTestModel());
    }
    for (;; ++step) {
        applyStep(*context, step);
        note(fd, QByteArray("saving ") + QByteArray::number(step) + '\n');
        const platform::Result<void> saved = step % 6 == 0 || context->filePath().isEmpty() ? context->saveAs(document)
                                                                                           : context->save();
        if (!saved) {
            std::fprintf(stderr, "writer: %s\n", qPrintable(saved.error().description));
            return 2;
        }
        note(fd, QByteArray("saved ") + QByteArray::number(step) + '\n');
    }
}

struct LastSave
{
    int begun = -1;
    bool finished = false;
};

LastSave lastSave(const QString &log)
{
    LastSave last;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return last;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("saving ")) {
            last = {line.mid(7).toInt(), false};
        } else if (line.startsWith("saved ")) {
            last.finished = true;
        }
    }
    return last;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--writer"))
        return writer(args.at(2), args.at(3));

    const int runs = args.size() > 1 ? args.at(1).toInt() : 100;
    QTemporaryDir temporary;
    const QString folder = args.size() > 2 ? args.at(2) : temporary.path();
    QDir().mkpath(folder);
    const QString document = QDir(folder).filePath(QStringLiteral("trial.folvio"));
    const QString log = QDir(folder).filePath(QStringLiteral("trial.log"));
    QFile::remove(document);
    QFile::remove(log);

    int killsInSaves = 0;
    int wrong = 0;
    QRandomGenerator random(QRandomGenerator::global()->generate());
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(app.applicationFilePath(), {QStringLiteral("--writer"), document, log});
        if (!process.waitForStarted()) {
            std::fprintf(stderr, "cannot start the writer\n");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(20, 400)));
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();

        const LastSave last = lastSave(log);
        killsInSaves += last.begun >= 0 && !last.finished ? 1 : 0;
        // Killed before the first save put the file in place: nothing was committed.
        if (last.begun < 0 || (!QFile::exists(document) && last.begun == 0 && !last.finished))
            continue;
        auto opened = ManagedObjectContext::open(storeTestModel(), document, ManagedObjectContext::OpenMode::ReadWrite);
        QStringList found;
        if (opened)
            found = sortedTitles(*opened.value());
        const bool committed = opened && (found == expectedTitles(last.begun)
                                          || (!last.finished && found == expectedTitles(last.begun - 1)));
        if (!committed) {
            ++wrong;
            std::fprintf(stderr, "run %d: after save %d (%s) the document %s\n", run, last.begun,
                         last.finished ? "finished" : "in progress",
                         opened ? "holds another state" : qPrintable(opened.error().description));
        }
    }
    std::printf("runs: %d\nkills inside saves: %d\ndocuments not equal to a committed state: %d\n", runs,
                killsInSaves, wrong);
    return wrong == 0 ? 0 : 1;
}
