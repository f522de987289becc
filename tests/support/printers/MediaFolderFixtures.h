#pragma once

#include <QByteArray>
#include <QString>

// Media folders for tests: media XML with what lies beside it, and media
// packages in a support folder's "PrintMedia".
class MediaFolderFixtures
{
public:
    // media.xml: group "Photo" around "PGPP" (own group "Glossy", a title
    // with an entity and a CDATA section, type id, disallow rules, qualities
    // "Normal" with every quality element and three profiles, one without a
    // colour space and one leading out of "Profiles", and "High" without
    // profiles, all 13 option elements with -3 and a non-numeric value, a
    // paper-white override), "PLPP" (named in the CSV and by a descriptive
    // name, not recommended), "CNVS" (Canon elements, a base type, an unknown
    // tag) and a media inheriting from PGPP with its own profile.
    static QByteArray mediaXml();
    // media_names.csv: "PGPP" and "PLPP" named (the latter in quotes with a
    // ";" inside), "CNVS" named and then left without a name.
    static QByteArray mediaNamesCsv();
    // A small ICC profile made with Little CMS.
    static QByteArray iccProfile();

    // Writes `xml` as "media.xml" into `folder`, with media_names.csv,
    // logo.png and Profiles/glossy.icc and Profiles/mine.icc.
    static void writeMediaFolder(const QString &folder, const QByteArray &xml);
    // Writes the package `packageName` into `supportFolder`'s "PrintMedia":
    // one media type `mediaType` in media.xml, compatible with EPSON printers
    // named `model` in the rgb workflow, with a version.csv.
    static QString writePackage(const QString &supportFolder, const QString &packageName, const QString &mediaType,
                                const QString &model);
};
