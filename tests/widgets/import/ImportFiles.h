#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// The files the import suites import, written into a folder of their own:
// pictures with and without an embedded profile, a TIFF of three gray frames,
// PDFs of 2 and 6 pages each filled with a colour of its own and labelled,
// and a folder of installed display profiles (two RGB, one Gray) that the
// colour utilities search while the object lives. The user's default
// profiles are unset meanwhile.
class ImportFiles
{
public:
    ImportFiles();
    ~ImportFiles();
    ImportFiles(const ImportFiles &) = delete;
    ImportFiles &operator=(const ImportFiles &) = delete;

    // A file of the folder (not written).
    QString path(const QString &name) const;

    // A 60 × 40 picture named `name` (jpg or png) of `colour`, with the wide
    // RGB profile embedded or with none.
    QString profiledPicture(const QString &name, const QColor &colour = Qt::darkCyan) const;
    QString plainPicture(const QString &name, const QColor &colour = Qt::darkCyan) const;
    // Three gray frames of 640 × 480, levels 0, 40 and 80, without profile.
    QString threeFrameTIFF() const;
    // PDF pages of 200 × 300 points filled with pageColours: the two-page file
    // labels its pages "Cover" and "1", the six-page one "i", "ii", "1" … "4".
    QString twoPagePDF() const;
    QString sixPagePDF() const;
    static const QList<QColor> pageColours;

    // The installed profiles, by their descriptions.
    QString firstRGBProfile() const { return _profiles + "/first-rgb.icc"; }
    QString secondRGBProfile() const { return _profiles + "/second-rgb.icc"; }
    QString grayProfile() const { return _profiles + "/gray.icc"; }
    static constexpr const char *firstRGBName = "Test RGB One";
    static constexpr const char *secondRGBName = "Test RGB Two";
    static constexpr const char *grayName = "Test Gray";

    // Sets the user's default profile of RGB or Gray pictures; an empty path unsets it.
    static void setDefaultRGBProfile(const QString &path);
    static void setDefaultGrayProfile(const QString &path);

private:
    QString writePDF(const QString &name, int pages, const QByteArray &labels) const;

    QTemporaryDir _folder;
    QString _profiles;
};
