/*
 * Runs the installer that links the bundled plug-ins into an image editor and a photo manager,
 * with resources and home inside a temporary folder and the installed programs given as a list.
 * The fixture builds that folder, a test adds the programs it wants, and the installer then
 * creates symbolic links and returns a report whose texts are compared. Where an editor has no
 * folder for plug-ins, the links go to the Desktop instead. The last test shows how a report
 * becomes an alert.
 */
#include "shell/application/MVXPlugInInstaller.h"

#include "LogCapture.h"

#include "platform/AlertPresenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

// Either text opens the report, and the lists of folders follow it. This one is used as soon as a
// single editor was left without its plug-ins, even if others got theirs.
const QString kDenied = QStringLiteral(
    "Photoshop Plug-in installation failed: denied access to the Photoshop Plug-ins folder. The alias files "
    "\"Folvio.plugin\" and \"Folvio_All.plugin\" were created on the Desktop. Please move these files to the Photoshop "
    "Plug-ins folder, restart Photoshop and execute \"File\\Automation\\Print with Folvio\" or \"Print with Folvio "
    "(All)\".");
const QString kInstalled = QStringLiteral(
    "The Photoshop Plug-ins for Folvio have been installed. For using them, please restart Photoshop and execute "
    "\"File\\Automation\\Print with Folvio\" or \"Print with Folvio (All)\".");

// An application folder with its resources, a home folder with a Desktop,
// and Photoshop programs as the desktop would list them.
class PlugInInstallerTest : public ::testing::Test
{
protected:
    PlugInInstallerTest()
    {
        // German and English are the only languages with plug-ins here, which lets a test ask for
        // a third and see the fallback. Empty folders will do, as the tests look only at where the
        // links lead.
        for (const char *name : {"PhotoshopPlugin/Folvio_de.plugin", "PhotoshopPlugin/Folvio_All_de.plugin",
                                 "PhotoshopPlugin/Folvio_en.plugin", "PhotoshopPlugin/Folvio_All_en.plugin",
                                 "Folvio Exporter.lrplugin"})
            makeFolder(resources() + u'/' + QString::fromLatin1(name));
        makeFolder(home() + QStringLiteral("/Desktop"));
    }

    QString resources() const { return folder.filePath(QStringLiteral("share/folvio")); }
    QString home() const { return folder.filePath(QStringLiteral("home")); }
    // Fatal assertions need a function that returns nothing, so they stand here and not in the
    // constructor or addPhotoshop. A failure leaves this function only; its caller goes on.
    static void makeFolder(const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }

    MVXPlugInInstaller installer(const QString &language = QStringLiteral("de")) const
    {
        // The list of programs is handed over as a function, read when the installer calls it, so
        // it sees what a test has added by then.
        return MVXPlugInInstaller({resources(), home(), language, [this] { return applications; }});
    }

    // The Photoshop program `name` in a folder of its own; with `plugIns`, that folder has its "Plug-ins" folder.
    QString addPhotoshop(const QString &name, bool plugIns)
    {
        const QString program = folder.filePath(name);
        makeFolder(QFileInfo(program).path());
        if (plugIns)
            makeFolder(QFileInfo(program).path() + QStringLiteral("/Plug-ins"));
        // Only the folder exists; the program itself is just a path in the list. The folder is
        // returned because that is what the report names.
        applications << program;
        return QFileInfo(program).path();
    }

    QTemporaryDir folder;
    QStringList applications;
};

} // namespace

TEST_F(PlugInInstallerTest, AnAliasReplacesALinkOrAFileButNeverAFolder)
{
    const QString source = resources() + QStringLiteral("/Folvio Exporter.lrplugin");
    const QString destination = home() + QStringLiteral("/Exporter.lrplugin");
    const struct
    {
        const char *name;
        std::function<void()> before;
        bool made;
    } rows[] = {
        {"nothing there", [] {}, true},
        {"an older link", [&] { QFile::link(resources() + QStringLiteral("/PhotoshopPlugin"), destination); }, true},
        {"a link to nothing", [&] { QFile::link(home() + QStringLiteral("/gone"), destination); }, true},
        {"a file",
         [&] {
             QFile file(destination);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         true},
        {"a folder with contents",
         [&] {
             makeFolder(destination);
             QFile file(destination + QStringLiteral("/keep.txt"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Takes away what the row before left: the first call a folder with its contents, the
        // second a file or a link, even one that leads nowhere.
        QDir(destination).removeRecursively();
        QFile::remove(destination);
        row.before();
        LogCapture log;
        // An empty result means success; otherwise it holds the message, which is also what the
        // log must contain.
        const std::optional<QString> failure = MVXPlugInInstaller::createPlugInAlias(source, destination);
        EXPECT_EQ(!failure, row.made);
        if (row.made) {
            EXPECT_EQ(QFileInfo(destination).symLinkTarget(), source);
        } else {
            EXPECT_TRUE(QFileInfo::exists(destination + QStringLiteral("/keep.txt")));
            EXPECT_EQ(log.count(*failure), 1) << "a failure is logged";
        }
    }
    LogCapture log;
    EXPECT_TRUE(MVXPlugInInstaller::createPlugInAlias(home() + QStringLiteral("/missing"), destination));
}

TEST_F(PlugInInstallerTest, NoPhotoshopWritesNothing)
{
    applications << folder.filePath(QStringLiteral("gimp/gimp"));
    const MVXPlugInInstaller::Report report = installer().installPhotoshopPlugIns();
    EXPECT_EQ(report.messageText, QStringLiteral("Photoshop Plug-ins:"));
    EXPECT_EQ(report.informativeText, QStringLiteral("Photoshop Plug-in installation failed: there is no Photoshop "
                                                     "software installed on this system."));
    // The Desktop is the way out for an editor that was found but could not be served; without one
    // nothing is put there.
    EXPECT_TRUE(QDir(home() + QStringLiteral("/Desktop")).isEmpty());
}

TEST_F(PlugInInstallerTest, EachPhotoshopGetsThePlugInsOrTheDesktopTakesThem)
{
    // "%1" in a path stays as it is.
    const QString writable = addPhotoshop(QStringLiteral("Adobe Photoshop %1 2024/Photoshop"), true);
    // No Plug-ins folder is made for this one, so it is the one that sends the links to the
    // Desktop.
    const QString withoutPlugIns = addPhotoshop(QStringLiteral("Adobe Photoshop CS6/Photoshop"), false);
    LogCapture log;
    const MVXPlugInInstaller::Report report = installer().installPhotoshopPlugIns();
    EXPECT_EQ(report.informativeText, kDenied + QStringLiteral("\n\nPlug-ins were installed for:\n") + writable
                                          + QStringLiteral("\n\nPlug-ins were not installed for:\n") + withoutPlugIns);
    const QString plugIns = resources() + QStringLiteral("/PhotoshopPlugin/");
    const struct
    {
        QString alias;
        QString target;
    } rows[] = {
        {writable + QStringLiteral("/Plug-ins/Folvio.plugin"), plugIns + QStringLiteral("Folvio_de.plugin")},
        {writable + QStringLiteral("/Plug-ins/Folvio_All.plugin"), plugIns + QStringLiteral("Folvio_All_de.plugin")},
        {home() + QStringLiteral("/Desktop/Folvio.plugin"), plugIns + QStringLiteral("Folvio_de.plugin")},
        {home() + QStringLiteral("/Desktop/Folvio_All.plugin"), plugIns + QStringLiteral("Folvio_All_de.plugin")},
    };
    // Both places get the same two links, to the German plug-ins, as installer() asks for German
    // unless told otherwise.
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.alias));
        EXPECT_EQ(QFileInfo(row.alias).symLinkTarget(), row.target);
    }
}

TEST_F(PlugInInstallerTest, ThePlugInsSpeakTheUsersLanguageOrEnglish)
{
    // One editor serves all rows, so from the second row on the links of the row before are still
    // there and have to be replaced.
    const QString photoshop = addPhotoshop(QStringLiteral("Photoshop/photoshop"), true);
    const struct
    {
        const char *language;
        const char *plugIn;
    } rows[] = {{"de", "Folvio_de.plugin"}, {"de-AT", "Folvio_de.plugin"}, {"it", "Folvio_en.plugin"}};
    // The locale de-AT has no plug-in of its own and gets the one for de; Italian has none at all
    // and gets English.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        const MVXPlugInInstaller::Report report = installer(QString::fromLatin1(row.language)).installPhotoshopPlugIns();
        EXPECT_EQ(report.informativeText, kInstalled + QStringLiteral("\n\nPlug-ins were installed for:\n") + photoshop);
        EXPECT_EQ(QFileInfo(photoshop + QStringLiteral("/Plug-ins/Folvio.plugin")).symLinkTarget(),
                  resources() + QStringLiteral("/PhotoshopPlugin/") + QString::fromLatin1(row.plugIn));
    }
}

TEST_F(PlugInInstallerTest, TheExporterGoesIntoLightroomsModules)
{
    const MVXPlugInInstaller::Report missing = installer().installLightroomPlugIn();
    EXPECT_EQ(missing.messageText, QStringLiteral("Lightroom Plug-in:"));
    EXPECT_EQ(missing.informativeText, QStringLiteral("Lightroom Plug-in installation failed: there is no Lightroom "
                                                      "software installed on this system."));
    // The failed run must not have created the folders whose absence it reported.
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Library")));

    const QString lightroom = home() + QStringLiteral("/Library/Application Support/Adobe/Lightroom");
    // Modules is not made here, so the link found in it below shows that the installer creates
    // that folder.
    makeFolder(lightroom);
    const MVXPlugInInstaller::Report installed = installer().installLightroomPlugIn();
    EXPECT_TRUE(installed.informativeText.startsWith(QStringLiteral("The Lightroom Exporter Plug-in for Folvio has been installed.")));
    EXPECT_EQ(QFileInfo(lightroom + QStringLiteral("/Modules/Folvio Exporter.lrplugin")).symLinkTarget(),
              resources() + QStringLiteral("/Folvio Exporter.lrplugin"));
}

TEST_F(PlugInInstallerTest, TheReportIsAnAlertWithOneButton)
{
    platform::Alert shown;
    platform::AlertPresenter::setPresenter([&](const platform::Alert &alert) {
        shown = alert;
        return 0;
    });
    MVXPlugInInstaller::present({QStringLiteral("Lightroom Plug-in:"), QStringLiteral("100% done")});
    // The function set above refers to the local variable shown, so it has to go before the test
    // ends.
    platform::AlertPresenter::setPresenter({});
    EXPECT_EQ(shown.messageText, QStringLiteral("Lightroom Plug-in:"));
    EXPECT_EQ(shown.informativeText, QStringLiteral("100% done"));
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("Ok")});
}
