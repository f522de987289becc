/*
 * Vets a profile in three steps, each needing the one before: the bytes are read, Little CMS
 * parses them, and the parsed header is tested for device class and colour space. The first step
 * that fails picks the reason put into the error.
 */
#include "media/packages/MVXCustomProfileCheck.h"

#include "printing/colour/MVXLittleCMS.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr qint64 kMaxCustomProfileBytes = 64 * 1024 * 1024;

// `reason` is translated here at run time, while the callers mark its literal with
// QT_TRANSLATE_NOOP; the context name must be the same in both places or the lookup finds no
// translation.
platform::Error profileError(const QString &path, const char *reason)
{
    return {QStringLiteral("folvio.media.profile"), 1,
            QCoreApplication::translate("MVXMediaManagerWindowController", "\"%1\" cannot be used: %2")
                .arg(QFileInfo(path).fileName(), QCoreApplication::translate("MVXMediaManagerWindowController", reason))};
}

} // namespace

platform::Result<void> checkCustomMediaProfile(const QString &path)
{
    // The reader opens regular files only and refuses anything larger.
    const auto data = MVXSupportDirectories::readFile(path, kMaxCustomProfileBytes);
    if (!data)
        return profileError(path, QT_TRANSLATE_NOOP("MVXMediaManagerWindowController", "it cannot be read."));
    const MVXLittleCMS::Profile profile = MVXLittleCMS::openProfile(data.value());
    if (!profile)
        return profileError(path, QT_TRANSLATE_NOOP("MVXMediaManagerWindowController", "it is no ICC profile."));
    // Both must hold: a CMYK printer profile fails on the colour space, an RGB monitor profile on
    // the device class.
    if (cmsGetDeviceClass(profile.get()) != cmsSigOutputClass || cmsGetColorSpace(profile.get()) != cmsSigRgbData)
        return profileError(path, QT_TRANSLATE_NOOP("MVXMediaManagerWindowController", "it is no RGB printer profile."));
    return platform::ResultOk();
}
