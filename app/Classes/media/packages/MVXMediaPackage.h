#pragma once

#include "platform/Error.h"

#include <QString>
#include <QVariantList>

#include <optional>

class MVXPrintMedia;
class MVXPrinter;
class MVXPrinterModel;

// One media package folder ("<name>.mediapkg"): its media XML, the ICC
// profiles in "Profiles" and the lists "compatible_printers.csv" and
// "color_workflow_type.csv" that say for which printers it is meant. The
// program writes one custom package per printer with the media the user
// defines.
//
// GUI thread only; a package object is not shared between threads.
class MVXMediaPackage
{
public:
    explicit MVXMediaPackage(const QString &folder, const QString &xmlFilename = QStringLiteral("media.xml"));

    // Whether the package folder `name` ("….mediapkg", or a package's
    // identifier, its name without the extension) is a custom package: the
    // user's own media, "Custom …" in any case, which only this program writes.
    static bool isCustomPackageName(const QString &name);
    // Where the custom package of `printer` (of `model`) lies: the first
    // support folder whose "PrintMedia" holds it, else the writable one. The
    // folder is named after the model's vendor and name.
    static QString customMediaPackagePathForPrinter(const MVXPrinter &printer, const MVXPrinterModel &model);
    // The printer's custom package, created on disk with its "Profiles" and
    // its two lists when missing (the lists name the printer's own vendor
    // and model name).
    static platform::Result<MVXMediaPackage> customPackageForPrinter(const MVXPrinter &printer,
                                                                     const MVXPrinterModel &model);

    const QString &folder() const { return _folder; }
    const QString &xmlFilename() const { return _xmlFilename; }
    QString profilesFolder() const;

    // The package's media dictionaries (see MVXMediaFileParser), read on
    // first use and kept until the next write.
    const QVariantList &mediaDicts();

    // Whether the package is meant for printers of `model`: the violet-ink
    // mark ("_Vio", any case) of the folder's own name, the colour workflow
    // list and the printer list.
    bool isCompatibleWithPrinter(const MVXPrinterModel &model) const;

    // Puts the profile at `path` into "Profiles" and answers the file name it
    // has there: its own name, or the first free "name_N" when a different
    // profile already has that name. A profile already in "Profiles", or an
    // identical copy of it, is not copied again.
    platform::Result<QString> copyICCProfile(const QString &path);
    // `path` itself when it names a file directly in "Profiles", else nullopt.
    std::optional<QString> pathForICCProfile(const QString &path) const;

    // Writes or replaces the entry of the custom media `media` with the
    // profiles chosen for the draft, normal and high qualities (each may be
    // empty), then removes the profiles no media of the package names any
    // more. The advanced settings written are those of the media's printer
    // family (Epson and Canon media: theirs; others: none). Nothing for media
    // that are not custom. On an error the media XML is left as it was.
    platform::Result<void> writeCustomMedia(const MVXPrintMedia &media, const QString &inkSet,
                                            const QString &iccProfileDraft, const QString &iccProfileNormal,
                                            const QString &iccProfileHigh);

    QString description() const;

private:
    void tidyProfiles();

    QString _folder;
    QString _xmlFilename;
    std::optional<QVariantList> _media;
};
