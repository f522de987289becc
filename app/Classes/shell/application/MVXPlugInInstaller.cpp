/*
 * Links plug-ins from the application's resources into the folders of Photoshop and Lightroom and
 * words a report for the user. Everything that depends on the machine comes in through the
 * environment, so the install methods can run against other folders and another list of programs.
 * Both go through createPlugInAlias(), where an empty result means success. The install methods
 * only return their report; showing it is a separate step for the caller.
 */
#include "shell/application/MVXPlugInInstaller.h"

#include "shell/application/MVXPhotoshopApplications.h"

#include "platform/AlertPresenter.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// Looks texts up under one fixed context, for the free functions as well as the class. Without a
// translation the text comes back as it is.
QString installerText(const char *text)
{
    return QCoreApplication::translate("MVXPlugInInstaller", text);
}

// The language of the Photoshop plug-ins for the user's preferred language.
QString plugInLanguage(const QString &language)
{
    // Only the first two letters count: "fr_CH" gives "fr", while "it" and an empty language give
    // "en".
    const QString code = language.left(2).toLower();
    return code == QLatin1String("de") || code == QLatin1String("fr") || code == QLatin1String("es")
               ? code
               : QStringLiteral("en");
}

// Each folder on a line of its own below `heading`.
QString folderList(const char *heading, const QStringList &folders)
{
    // Without folders there is no heading either, so callers can add the result unconditionally.
    if (folders.isEmpty())
        return {};
    QString text = QStringLiteral("\n\n") + installerText(heading);
    for (const QString &folder : folders)
        text += u'\n' + folder;
    return text;
}

} // namespace

MVXPlugInInstaller::MVXPlugInInstaller(Environment environment) : _environment(std::move(environment)) {}

MVXPlugInInstaller MVXPlugInInstaller::standard()
{
    // The system lists these by preference, so the first is the one wanted. An empty list leaves
    // the language empty, which ends up as English.
    const QStringList languages = QLocale::system().uiLanguages();
    return MVXPlugInInstaller({QCoreApplication::applicationDirPath() + QStringLiteral("/../share/folvio"),
                               QDir::homePath(), languages.isEmpty() ? QString() : languages.first(),
                               &MVXPhotoshopApplications::editorsOfPhotoshopFiles});
}

// The conditions form one chain: the first that fails sets the reason and ends it. The order
// matters, since the removal and the linking are themselves conditions: nothing at the destination
// is touched until the source is known to exist and no real folder is in the way.
std::optional<QString> MVXPlugInInstaller::createPlugInAlias(const QString &source, const QString &destination)
{
    std::optional<QString> failure;
    // QFileInfo follows links, hence the extra isSymLink() tests below. A link to a folder also
    // reports isDir() but may be replaced, and a link whose target is gone reports exists() as
    // false but still occupies the name. Removing a link leaves its target alone.
    const QFileInfo existing(destination);
    if (!QFileInfo::exists(source))
        failure = installerText("The plug-in ") + source + installerText(" does not exist.");
    else if (existing.isDir() && !existing.isSymLink())
        failure = installerText("A folder is in the way at ") + destination + u'.';
    else if ((existing.exists() || existing.isSymLink()) && !QFile::remove(destination))
        failure = installerText("The file at ") + destination + installerText(" cannot be replaced.");
    else if (!QFile::link(source, destination))
        failure = installerText("The alias ") + destination + installerText(" cannot be written.");
    if (failure)
        qCWarning(lcFolvio).noquote() << *failure;
    return failure;
}

// Tries both links for each program whose path names Photoshop and collects the program folders by
// outcome. The flags and the two lists then decide the text.
MVXPlugInInstaller::Report MVXPlugInInstaller::installPhotoshopPlugIns() const
{
    const QString language = plugInLanguage(_environment.language);
    const QString plugIns = _environment.resourcesPath + QStringLiteral("/PhotoshopPlugin/");
    const QString first = plugIns + QStringLiteral("Folvio_") + language + QStringLiteral(".plugin");
    const QString second = plugIns + QStringLiteral("Folvio_All_") + language + QStringLiteral(".plugin");
    const QString desktop = _environment.homePath + QStringLiteral("/Desktop");

    bool found = false;
    bool complete = true;
    QStringList installed;
    QStringList notInstalled;
    // An environment without this function counts as a system without Photoshop.
    const QStringList applications =
        _environment.photoshopApplications ? _environment.photoshopApplications() : QStringList();
    for (const QString &application : applications) {
        // The list holds all editors of Photoshop files, other makers' too. The test is
        // case-sensitive and covers the whole path: "/opt/Photoshop/ps" passes, "/usr/bin/gimp"
        // does not.
        if (!application.contains(QLatin1String("Photoshop")))
            continue;
        found = true;
        const QString folder = QFileInfo(application).path();
        // The alias returns a reason on failure, so the negation means success. Both results are
        // taken before they are tested, so the second link is tried even when the first failed.
        // The "Plug-ins" folder is not made here: if it is missing, linking fails and the Desktop
        // is used.
        const bool firstMade = !createPlugInAlias(first, folder + QStringLiteral("/Plug-ins/Folvio.plugin"));
        const bool secondMade = !createPlugInAlias(second, folder + QStringLiteral("/Plug-ins/Folvio_All.plugin"));
        if (firstMade && secondMade) {
            installed << folder;
            continue;
        }
        (void)createPlugInAlias(first, desktop + QStringLiteral("/Folvio.plugin"));
        (void)createPlugInAlias(second, desktop + QStringLiteral("/Folvio_All.plugin"));
        // One failure is enough to choose the Desktop text for the whole report; the folder lists
        // below it tell which programs did get their plug-ins.
        complete = false;
        notInstalled << folder;
    }

    QString text;
    if (!found)
        text = installerText("Photoshop Plug-in installation failed: there is no Photoshop software installed on this system.");
    else if (complete)
        text = installerText("The Photoshop Plug-ins for Folvio have been installed. For using them, please restart Photoshop "
                  "and execute \"File\\Automation\\Print with Folvio\" or \"Print with Folvio (All)\".");
    else
        text = installerText("Photoshop Plug-in installation failed: denied access to the Photoshop Plug-ins folder. The alias "
                  "files \"Folvio.plugin\" and \"Folvio_All.plugin\" were created on the Desktop. Please move these "
                  "files to the Photoshop Plug-ins folder, restart Photoshop and execute "
                  "\"File\\Automation\\Print with Folvio\" or \"Print with Folvio (All)\".");
    // Added whichever text was chosen: when no Photoshop was found both lists are empty and add
    // nothing.
    text += folderList("Plug-ins were installed for:", installed);
    text += folderList("Plug-ins were not installed for:", notInstalled);
    return {QStringLiteral("Photoshop Plug-ins:"), text};
}

MVXPlugInInstaller::Report MVXPlugInInstaller::installLightroomPlugIn() const
{
    const QString lightroom = _environment.homePath + QStringLiteral("/Library/Application Support/Adobe/Lightroom");
    // Lightroom counts as installed when its support folder exists; no program is searched for.
    const bool installed = QFileInfo::exists(lightroom);
    if (installed) {
        const QString modules = lightroom + QStringLiteral("/Modules");
        // A folder that cannot be made is only logged. The link below is still tried, and logs its
        // own failure.
        if (!QFileInfo::exists(modules) && !QDir().mkpath(modules))
            qCWarning(lcFolvio).noquote() << "Lightroom Plug-in installation error: Create folder failed" << modules;
        (void)createPlugInAlias(_environment.resourcesPath + QStringLiteral("/Folvio Exporter.lrplugin"),
                                modules + QStringLiteral("/Folvio Exporter.lrplugin"));
    }
    return {QStringLiteral("Lightroom Plug-in:"),
            installed ? installerText("The Lightroom Exporter Plug-in for Folvio has been installed. For using it, please restart "
                           "Lightroom and choose your image from the Folvio Media Library.")
                      : installerText("Lightroom Plug-in installation failed: there is no Lightroom software installed on this "
                           "system.")};
}

void MVXPlugInInstaller::present(const Report &report)
{
    platform::AlertPresenter::runModal({report.messageText, report.informativeText, {QStringLiteral("Ok")}, 0});
}
