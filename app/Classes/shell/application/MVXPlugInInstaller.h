#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Installs the plug-ins that connect Photoshop and Lightroom to the
// application: each installed plug-in is a symbolic link into the
// application's resources, placed in the host program's plug-in folder. GUI
// thread (the file operations are synchronous).
class MVXPlugInInstaller
{
public:
    struct Environment
    {
        // The application's resources: "PhotoshopPlugin/Folvio_<language>.plugin",
        // "PhotoshopPlugin/Folvio_All_<language>.plugin" and "Folvio Exporter.lrplugin".
        QString resourcesPath;
        // The user's home folder: the Desktop fallback and Lightroom's folder lie in it.
        QString homePath;
        // The first of the user's preferred languages ("de", "fr_CH", "it"…).
        QString language;
        // The programs that edit Photoshop files, as paths of their executables.
        std::function<QStringList()> photoshopApplications;
    };

    // What an installation tells the user: a title and the text below it.
    struct Report
    {
        QString messageText;
        QString informativeText;
    };

    explicit MVXPlugInInstaller(Environment environment);

    // The installer over the application's resources, the user's home folder
    // and preferred language, and the desktop's editors of Photoshop files.
    static MVXPlugInInstaller standard();

    // Makes `destination` a symbolic link to `source`, which must exist. A
    // link or a file at the destination is replaced; a folder there is left
    // as it is and makes the alias fail. The reason of a failure (also
    // logged), or nothing.
    static std::optional<QString> createPlugInAlias(const QString &source, const QString &destination);

    // Puts both Photoshop plug-ins (in the user's language: German, French,
    // Spanish, else English) into the "Plug-ins" folder beside each
    // Photoshop program; where that fails, onto the Desktop instead.
    Report installPhotoshopPlugIns() const;
    // Puts the exporter into Lightroom's "Modules" folder (made when missing)
    // when Lightroom's folder exists.
    Report installLightroomPlugIn() const;

    // Shows `report` in a modal alert with the one button "Ok".
    static void present(const Report &report);

private:
    Environment _environment;
};
