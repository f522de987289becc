/*
 * Turns a package description into its files: the media XML, the CSV records and generated ICC
 * profiles. mediaXml() and entries() both walk media, then qualities, then ink sets through the
 * same helpers, and both take file names from profileName(), so each profile the XML names has an
 * entry in the package. An empty ink set list switches both to the print modes and to names
 * without an ink set.
 */
#include "StandinMediaPackage.h"

#include <QLocale>

#include <lcms2.h>

#include <memory>

namespace {

// One row of the tables below. A source of 0 makes mediaXml() leave out both resolution elements,
// as for the print modes.
struct Quality
{
    const char *name;
    int source;
    int print;
};

const Quality kQualities[] = {{"Draft", 90, 360}, {"Normal", 360, 720}, {"High", 720, 1440}};
const Quality kPrintModes[] = {{"draft", 0, 0}, {"normal", 0, 0}, {"high", 0, 0}};

// The qualities of a package with ink sets, or the print modes of one for a model database.
QList<Quality> qualitiesOf(const StandinMediaPackage &package)
{
    // Both tables must keep the same length: with different lengths the conditional yields a
    // pointer, and std::begin no longer compiles.
    const auto &list = package.inkSets.isEmpty() ? kPrintModes : kQualities;
    return {std::begin(list), std::end(list)};
}

// The profiles of a quality: one per ink set, or one for every ink.
QByteArrayList inkSetsOf(const StandinMediaPackage &package)
{
    // One empty name instead of an empty list, so that the loops over ink sets still run once for
    // each quality.
    return package.inkSets.isEmpty() ? QByteArrayList{QByteArray()} : package.inkSets;
}

// "FSGL", "Normal" and "PK" give "FSGL_Normal_PK.icc"; "Plain Paper" and "draft" without an ink
// set give "Plain_Paper_draft.icc".
QByteArray profileName(const StandinMediaPackage::Media &media, const Quality &quality, const QByteArray &inkSet)
{
    QByteArray name = media.type + '_' + quality.name;
    if (!inkSet.isEmpty())
        name += '_' + inkSet;
    return name.replace(' ', '_') + ".icc";
}

// An sRGB profile described as the stand-in for `description`.
QByteArray standinProfile(const QByteArray &description)
{
    const std::unique_ptr<void, decltype(&cmsCloseProfile)> profile(cmsCreate_sRGBProfile(), cmsCloseProfile);
    const std::unique_ptr<cmsMLU, decltype(&cmsMLUfree)> text(cmsMLUalloc(nullptr, 1), cmsMLUfree);
    cmsMLUsetASCII(text.get(), "en", "US", description.constData());
    cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text.get());
    // Little CMS is asked twice: without a buffer it only reports the size, then it fills a buffer
    // of that size.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size))
        return {};
    QByteArray bytes(qsizetype(size), '\0');
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        return {};
    return bytes;
}

} // namespace

QByteArray StandinMediaPackage::mediaXml() const
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<media-types>\n";
    for (const Media &each : media) {
        xml += " <media-type name=\"" + each.type + "\" mvx-groupname=\"" + each.group + "\">\n";
        xml += "  <title>" + each.title + "</title>\n";
        for (const Quality &quality : qualitiesOf(*this)) {
            xml += "  <quality-settings name=\"" + QByteArray(quality.name) + "\">\n";
            if (quality.source > 0) {
                xml += "   <source-resolution h=\"" + QByteArray::number(quality.source) + "\" v=\"" +
                       QByteArray::number(quality.source) + "\"/>\n";
                xml += "   <print-resolution h=\"" + QByteArray::number(quality.print) + "\" v=\"" +
                       QByteArray::number(quality.print) + "\"/>\n";
            }
            xml += "   <color-profiles>\n";
            for (const QByteArray &inkSet : inkSetsOf(*this)) {
                const QByteArray inkSetAttribute = inkSet.isEmpty() ? QByteArray() : " ink-set=\"" + inkSet + '"';
                xml += "    <color-profile colorspace=\"rgb\"" + inkSetAttribute + " file=\"" +
                       profileName(each, quality, inkSet) + "\"/>\n";
            }
            xml += "   </color-profiles>\n  </quality-settings>\n";
        }
        xml += " </media-type>\n";
    }
    return xml + "</media-types>\n";
}

QList<ZipEntry> StandinMediaPackage::entries(const QByteArray &prefix) const
{
    const QByteArray folder = prefix + name.toUtf8() + ".mediapkg/";
    QList<ZipEntry> files{
        {folder + "media.xml", mediaXml()},
        {folder + "compatible_printers.csv", printers.join('\n') + '\n'},
        {folder + "color_workflow_type.csv", "rgb\n"},
        {folder + "version.csv", httpDate(version)},
    };
    for (const Media &each : media) {
        for (const Quality &quality : qualitiesOf(*this)) {
            for (const QByteArray &inkSet : inkSetsOf(*this)) {
                QByteArray description = "Folvio stand-in: " + each.title + ", " + quality.name;
                if (!inkSet.isEmpty())
                    description += ", " + inkSet;
                // The colours are sRGB in every profile, so the description is what tells them
                // apart.
                files.append({folder + "Profiles/" + profileName(each, quality, inkSet), standinProfile(description)});
            }
        }
    }
    return files;
}

QByteArray StandinMediaPackage::httpDate(const QDateTime &date)
{
    // The C locale keeps day and month names English on any system. The conversion to UTC must
    // come first because "GMT" is appended as plain text: 01:30 on 16 December 2026 at UTC+2
    // becomes "Tue, 15 Dec 2026 23:30:00 GMT".
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, d MMM yyyy HH:mm:ss")).toLatin1() + " GMT";
}
