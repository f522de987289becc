/*
 * Builds media folders on disk out of fixed XML, a CSV table and a generated ICC profile.
 * writeMediaFolder() lays them out around XML the caller passes in, which may be mediaXml() or
 * something else, while writePackage() makes a smaller folder with XML of its own. Both go through
 * SupportFolderFixture::write(), which creates parent folders, so no folder has to be made
 * beforehand.
 */
#include "MediaFolderFixtures.h"

#include "SupportFolderFixture.h"

#include <QDir>

#include <lcms2.h>

QByteArray MediaFolderFixtures::mediaXml()
{
    // An XML declaration has to be the very first thing in a document, so the raw string starts
    // right behind its opening parenthesis; a line break there would make the XML ill-formed. The
    // epson, canon and MorvaneImaging prefixes have no xmlns declaration, so a reader has to do
    // without namespace processing.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<media-types mvx-groupname="Photo">
 <media-type name="PGPP" mvx-groupname="Glossy">
  <title>Premium &amp; Glossy <![CDATA[<Photo>]]> Paper</title>
  <epson:media-type-id value="12"/>
  <disallow-ink-set name="MK"/>
  <disallow-paper-source name="roll" borderless="true"/>
  <disallow-paper-source name="manual" quality-setting="high" borderless="false"/>
  <disallow-paper-source name="sheet"/>
  <quality-settings name="Normal">
   <epson:htm-pixel-doubling factor="2"/>
   <canon:print-quality value="3"/>
   <source-resolution h="720" v="360"/>
   <print-resolution h="1440" v="720"/>
   <num-print-passes value="4"/>
   <epson:halftone-type value="5"/>
   <epson:bits-per-color value="2"/>
   <canon:bit-depth value="16"/>
   <epson:microweave mw="1" sp="0" hs="2"/>
   <epson:advanced-black-white-mode ink-set="PK"/>
   <color-profiles>
    <color-profile colorspace="rgb" ink-set="PK" file="glossy.icc"/>
    <color-profile ink-set="MK" file="glossy.icc"/>
    <color-profile colorspace="rgb" ink-set="PK" file="../media.xml"/>
   </color-profiles>
  </quality-settings>
  <quality-settings name="High"/>
  <media-options>
   <epson:duty value="-3"/>
   <epson:feeding-offset value="12"/>
   <epson:path-delay-time value="5"/>
   <epson:paper-thickness value="3"/>
   <epson:vacuum-intensity value="60"/>
   <epson:platen-gap-mode value="2"/>
   <epson:roll-tension-mode value="1"/>
   <epson:n-times-overprint value="3"/>
   <bidirectional-print value="abc"/>
   <page-ink-drying-time value="7"/>
   <cutting-adjustment-mode value="4"/>
   <roll-paper-margin value=" +8mm"/>
  </media-options>
  <paper-white-override l="95.1" a="0.2" b="-1.5"/>
 </media-type>
 <media-type name="PLPP">
  <MorvaneImaging:descriptive-name name="Luster Pro"/>
  <not-recommended/>
  <media-options><path-delay-time value="9"/></media-options>
 </media-type>
 <media-type name="CNVS" base-type="canvas-base">
  <canon:paper-type-id name="0x2A"/>
  <profile-creation/>
  <sparkle/>
 </media-type>
 <inherited-media-type inherited-from="PGPP">
  <title>My Glossy</title>
  <quality-settings name="Normal">
   <color-profiles><color-profile colorspace="rgb" ink-set="PK" file="mine.icc"/></color-profiles>
  </quality-settings>
 </inherited-media-type>
</media-types>
)";
}

QByteArray MediaFolderFixtures::mediaNamesCsv()
{
    // Mixes CR LF and LF line ends. By the usual CSV quoting a doubled quote stands for one, so
    // the second row names PLPP as Luster; "Pro" and carries a surplus third field. An empty line
    // closes the table.
    return "PGPP;Premium Glossy\r\nPLPP;\"Luster; \"\"Pro\"\"\";ignored\nCNVS;Canvas\nCNVS\n\n";
}

QByteArray MediaFolderFixtures::iccProfile()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // Without a buffer the call just reports the size needed; the second call fills the array made
    // to that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

void MediaFolderFixtures::writeMediaFolder(const QString &folder, const QByteArray &xml)
{
    SupportFolderFixture::write(folder, "media.xml", xml);
    SupportFolderFixture::write(folder, "media_names.csv", mediaNamesCsv());
    // The explicit length leaves out the literal's closing zero. These four bytes merely begin a
    // PNG signature, so the file exists but does not decode as an image.
    SupportFolderFixture::write(folder, "logo.png", QByteArray("\x89PNG", 4));
    SupportFolderFixture::write(folder, "Profiles/glossy.icc", iccProfile());
    SupportFolderFixture::write(folder, "Profiles/mine.icc", iccProfile());
}

QString MediaFolderFixtures::writePackage(const QString &supportFolder, const QString &packageName,
                                          const QString &mediaType, const QString &model)
{
    const QString package = QDir(supportFolder).filePath("PrintMedia/" + packageName);
    // The media type goes into the attribute unescaped, so it must not hold a double quote, an
    // ampersand or a less-than sign.
    SupportFolderFixture::write(package, "media.xml",
                                QStringLiteral("<media-types><media-type name=\"%1\"><quality-settings name=\"Normal\"/>"
                                               "</media-type></media-types>")
                                    .arg(mediaType)
                                    .toUtf8());
    // A model "X1" gives the single row "EPSON;X1".
    SupportFolderFixture::write(package, "compatible_printers.csv", ("EPSON;" + model).toUtf8());
    SupportFolderFixture::write(package, "color_workflow_type.csv", "rgb");
    SupportFolderFixture::write(package, "version.csv", "2026-01-05");
    return package;
}
