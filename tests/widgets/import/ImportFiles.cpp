/*
 * Writes the pictures, PDFs and display profiles that the import tests feed in, and points the
 * colour utilities at the profile folder. The constructor sets up this shared state and the
 * destructor clears it again, so one object should live at a time. Picture and PDF methods write
 * their file when called and return its path.
 */
#include "ImportFiles.h"

#include "ImageFiles.h"
#include "PdfFixture.h"
#include "TestProfiles.h"

#include "printing/colour/MVXColorUtils.h"

#include "platform/UserDefaults.h"

#include <QColorSpace>
#include <QDir>

// Page n is filled with entry n, so writePDF can make at most as many pages as there are colours.
const QList<QColor> ImportFiles::pageColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};

// `_profiles` is built from `_folder`, which works because the folder is declared first and so is
// initialised first.
ImportFiles::ImportFiles() : _profiles(_folder.path() + "/icc")
{
    QDir().mkpath(_profiles);
    TestProfiles::writeFile(firstRGBProfile(), TestProfiles::relabelled(TestProfiles::sRGB(), firstRGBName));
    TestProfiles::writeFile(secondRGBProfile(), TestProfiles::relabelled(TestProfiles::wideGamut(), secondRGBName));
    TestProfiles::writeFile(grayProfile(), TestProfiles::relabelled(TestProfiles::gray(), grayName));
    MVXColorUtils::setProfileSearchFolders({_profiles});
    setDefaultRGBProfile({});
    setDefaultGrayProfile({});
}

ImportFiles::~ImportFiles()
{
    MVXColorUtils::setProfileSearchFolders({});
    setDefaultRGBProfile({});
    setDefaultGrayProfile({});
}

QString ImportFiles::path(const QString &name) const
{
    return _folder.filePath(name);
}

QString ImportFiles::profiledPicture(const QString &name, const QColor &colour) const
{
    const QString file = path(name);
    ImageFiles::writeImage(file, QSize(60, 40), 0.0, colour, QColorSpace::fromIccProfile(TestProfiles::wideGamut()));
    return file;
}

QString ImportFiles::plainPicture(const QString &name, const QColor &colour) const
{
    const QString file = path(name);
    ImageFiles::writeImage(file, QSize(60, 40), 0.0, colour);
    return file;
}

QString ImportFiles::threeFrameTIFF() const
{
    const QString file = path("frames.tif");
    ImageFiles::writeTIFF(file, {QSize(640, 480), QSize(640, 480), QSize(640, 480)});
    return file;
}

QString ImportFiles::twoPagePDF() const
{
    // The label tree is keyed by page index: page 0 has just the prefix "Cover", and from page 1
    // decimal numbering starts at 1.
    return writePDF("two.pdf", 2, "<< /Nums [0 << /P (Cover) >> 1 << /S /D >>] >>");
}

QString ImportFiles::sixPagePDF() const
{
    // Roman numerals cover indexes 0 and 1; the decimal range at index 2 starts afresh, so the
    // third page is "1".
    return writePDF("six.pdf", 6, "<< /Nums [0 << /S /r >> 2 << /S /D >>] >>");
}

QString ImportFiles::writePDF(const QString &name, int pages, const QByteArray &labels) const
{
    PdfFixture pdf;
    for (int page = 0; page < pages; ++page) {
        const QColor colour = pageColours.at(page);
        PdfFixturePage filled;
        filled.mediaBox = "[0 0 200 300]";
        // Sets the fill colour and fills the whole media box; a red page reads "1 0 0 rg 0 0 200
        // 300 re f".
        filled.content = QByteArray::number(colour.redF()) + ' ' + QByteArray::number(colour.greenF()) + ' ' +
                         QByteArray::number(colour.blueF()) + " rg 0 0 200 300 re f";
        pdf.pages << filled;
    }
    pdf.pageLabels = labels;
    const QString file = path(name);
    pdf.write(file);
    return file;
}

namespace {

// An empty path removes the key, so that the preference counts as unset instead of holding an
// empty string.
void setOrRemove(const QString &key, const QString &path)
{
    if (path.isEmpty())
        platform::UserDefaults::standard().remove(key);
    else
        platform::UserDefaults::standard().setValue(key, path);
}

} // namespace

void ImportFiles::setDefaultRGBProfile(const QString &path)
{
    setOrRemove(MVXPreferencesDefaultRGBProfile, path);
}

void ImportFiles::setDefaultGrayProfile(const QString &path)
{
    setOrRemove(MVXPreferencesDefaultGrayProfile, path);
}
