// The program installed with `cmake --install` into a temporary prefix: the
// program and the thumbnailer start from there (their libraries found through
// their run path), and what the program loads lies where it looks for it.

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "printing/canon/MVXIVECPrintEncoder.h"

#include "platform/store/ManagedObjectContext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class InstalledProgramTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir;
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(FOLVIO_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(FOLVIO_BUILD_DIR), QStringLiteral("--prefix"),
                       prefix->path()});
        installed = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit &&
                    install.exitCode() == 0;
        if (!installed)
            installLog = new QByteArray(install.readAll());
    }
    static void TearDownTestSuite()
    {
        delete prefix;
        delete installLog;
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(installed) << (installLog ? installLog->toStdString() : std::string());
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static QString bin(const QString &name)
    {
        return prefix->filePath(QStringLiteral(FOLVIO_INSTALL_BINDIR "/") + name);
    }

    // A process of the installed programs in a home of the test's own, offscreen.
    std::unique_ptr<QProcess> program(const QString &name, const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath(QStringLiteral("shared")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // This is about where things are installed; the other suites look for leaks.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(bin(name), arguments);
        return process;
    }

    // A document whose one page has a stored preview of `colour`.
    QString documentWithPreview(const QString &name, const QColor &colour)
    {
        store::ManagedObjectContext context(gen::documentModel());
        MVXDocument *document = MVXDocument::insertInManagedObjectContext(&context);
        auto *section = MVXSection::insertInManagedObjectContext(&context);
        document->sectionsSet().add(section);
        auto *page = MVXPage::insertInManagedObjectContext(&context);
        QImage preview(120, 80, QImage::Format_RGB32);
        preview.fill(colour);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        preview.save(&buffer, "jpeg");
        page->setPreview(jpeg);
        section->pagesSet().add(page);
        const QString path = home.filePath(name);
        EXPECT_TRUE(context.saveAs(path).ok());
        return path;
    }

    static inline QTemporaryDir *prefix = nullptr;
    static inline bool installed = false;
    static inline QByteArray *installLog = nullptr;
    QTemporaryDir home;
};

} // namespace

// Started from the prefix, the program runs: a later start hands its
// document over to it, which it takes only from its event loop, once its
// first window is up.
TEST_F(InstalledProgramTest, TheProgramStartsAndTakesALaterStartsDocument)
{
    const std::unique_ptr<QProcess> first = program(QStringLiteral("Folvio"),
                                                    {documentWithPreview(QStringLiteral("First.folvio"), Qt::red)});
    const QString socket = home.filePath(QStringLiteral("run/folvio-instance"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket) || first->state() == QProcess::NotRunning; },
                                60000));
    ASSERT_EQ(first->state(), QProcess::Running) << "exit code " << first->exitCode();

    const std::unique_ptr<QProcess> later = program(QStringLiteral("Folvio"),
                                                    {documentWithPreview(QStringLiteral("Later.folvio"), Qt::blue)});
    ASSERT_TRUE(later->waitForFinished(60000));
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
}

TEST_F(InstalledProgramTest, TheThumbnailerWritesADocumentsThumbnail)
{
    const QString thumbnail = home.filePath(QStringLiteral("thumbnail.png"));
    const QString document = documentWithPreview(QStringLiteral("Album.folvio"), Qt::green);
    const std::unique_ptr<QProcess> thumbnailer = program(
        QStringLiteral("folvio-thumbnailer"), {QStringLiteral("-s"), QStringLiteral("64"), document, thumbnail});
    ASSERT_TRUE(thumbnailer->waitForFinished(60000));
    EXPECT_EQ(thumbnailer->exitCode(), 0);
    const QImage image(thumbnail);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(std::max(image.width(), image.height()), 64);
    EXPECT_GT(qGreen(image.pixel(image.width() / 2, image.height() / 2)), 200);
}

// What the program loads at run time lies where it looks, relative to its
// own folder: the plug-in service and the printer I/O plug-in beside it, the
// raster compressor and the measurement SDK, and the printer files and media
// packages it brings.
TEST_F(InstalledProgramTest, WhatTheProgramLoadsLiesWhereItLooks)
{
    const QString programFolder = prefix->filePath(QStringLiteral(FOLVIO_INSTALL_BINDIR));
    const QString server = prefix->filePath(QStringLiteral(FOLVIO_INSTALL_DATADIR "/folvio/server/download/folvio"));
    const QStringList files{
        programFolder + QStringLiteral("/Folvio-XPC-Service"),
        programFolder + QStringLiteral("/XIO/XIOP.plugin"),
        MVXIVECPrintEncoder::installedCompressorPath(programFolder),
        programFolder + QStringLiteral("/ACCEL_SDK/Library/libACCEL.so"),
        server + QStringLiteral("/printer/Epson_SC-P800.zip"),
        server + QStringLiteral("/media/packages.plist"),
    };
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
}
