/*
 * Answers questions about a placed picture from two stored sources. The URL gives the file name,
 * the PDF test and the placeholder test; the property map gives the pixel size, colour model and
 * profile name. These accessors look values up without opening the picture, and the size in points
 * is derived from the stored pixel size.
 */
#include "MVXImage.h"

#include "MVXImageContent.h"
#include "MVXImageProperties.h"
#include "MVXPDFDocument.h"
#include "MVXPDFPage.h"

#include <QFileInfo>

#include <algorithm>

struct MVXImage::ColorCacheKey
{
    QByteArray outputColorSpace;
    qint64 intent = 0;
    bool bpc = false;
    bool softproof = false;
};

struct MVXImage::LoadState
{
};

MVXImage::~MVXImage() = default;

QList<MVXImage *> MVXImage::insertImageInManagedObject(MVXImportedImage *, store::ManagedObject *)
{
    return {};
}

std::unique_ptr<MVXImage> MVXImage::imageForManagedObjectContextLoadImage(const MVXImportedImage *,
                                                                         store::ManagedObjectContext *, bool)
{
    return nullptr;
}

quint64 MVXImage::imageCountForURL(const QUrl &)
{
    return 0;
}

// isPlaceholderImage() compares against this same value, so both follow a change made here.
QUrl MVXImage::placeholderImageURL()
{
    return QUrl(QStringLiteral("qrc:/images/QuestionMark.tiff"));
}

MVXImage *MVXImage::insertCopy()
{
    return nullptr;
}

bool MVXImage::validatePropertiesAtIndex(qint32)
{
    return false;
}

void MVXImage::loadImage() {}

QUrl MVXImage::URL() const
{
    return _URL;
}

// Changes the URL only; width(), height() and the other property readers go on answering from the
// map as it was.
void MVXImage::setURL(const QUrl &url)
{
    _URL = url;
}

bool MVXImage::isPlaceholderImage() const
{
    return URL() == placeholderImageURL();
}

// Judges by the last extension of the path, in either case, without looking at the content:
// "scan.PDF" passes, and a PDF named "scan" does not.
bool MVXImage::isPDFImage() const
{
    return QFileInfo(URL().path()).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QByteArray MVXImage::bookmarkForURL(const QUrl &)
{
    return {};
}

QUrl MVXImage::urlForBookmark(const QByteArray &)
{
    return placeholderImageURL();
}

QImage MVXImage::imageRefForSize(const QSizeF &)
{
    return {};
}

QImage MVXImage::imageRefForSizeColorSpaceRenderingIntentBlackPointCompensationSoftproof(const QSizeF &size,
                                                                                         const QByteArray &, qint64,
                                                                                         bool, bool)
{
    return imageRefForSize(size);
}

QImage MVXImage::newFullResolutionImageForSize(const QSizeF &) const
{
    return {};
}

QByteArray MVXImage::inputColorSpace() const
{
    return {};
}

void MVXImage::assignColorProfile(const QString &path)
{
    setColorProfile(path);
}

void MVXImage::profileUpdate() {}

platform::Result<void> MVXImage::replaceWithURL(const QUrl &)
{
    return platform::ResultOk();
}

// A missing entry reads as 0, so a caller that divides by the width has to check it first.
double MVXImage::width() const
{
    return double(_properties.value(kMVXImagePropertyPixelWidth).toFloat());
}

double MVXImage::height() const
{
    return double(_properties.value(kMVXImagePropertyPixelHeight).toFloat());
}

// Empty when the map has no such entry, as is embeddedProfileName().
QString MVXImage::colorModel() const
{
    return _properties.value(kMVXImagePropertyColorModel).toString();
}

QString MVXImage::embeddedProfileName() const
{
    return _properties.value(kMVXImagePropertyProfileName).toString();
}

QString MVXImage::filename() const
{
    return URL().fileName();
}

QString MVXImage::creationDate() const
{
    return {};
}

// Pixels divided by dots per inch give inches, and 72 points make an inch: 3000 pixels at 300 dpi
// are 10 inches, or 720 points. The resolution must not be zero, or the result is not finite.
QSizeF MVXImage::originalSizeWithDefaultDPI(double defaultDPI) const
{
    return QSizeF(width() / defaultDPI * 72.0, height() / defaultDPI * 72.0);
}

// An unknown key gives an invalid QVariant rather than an error.
QVariant MVXImage::readMetaData(const QString &key) const
{
    return _properties.value(key);
}

// Keeps the size and drops the position: a 100 by 50 frame at (10, 20) gives 100 by 50 at (0, 0).
QRectF MVXImage::rectForFrame(const QRectF &frame) const
{
    return QRectF(QPointF(0, 0), frame.size());
}

QList<MVXImageContent *> MVXImage::sortedImageContents() const
{
    return imageContents();
}

void MVXImage::awakeFromFetch() {}

void MVXImage::awakeFromResurrection() {}

void MVXImage::willTurnIntoFault() {}

void MVXImage::replaceFile(const QUrl &, qint32, bool) {}

void MVXImage::applyColorProfile(const QString &) {}

void MVXImage::handOver(quint64, QImage, std::unique_ptr<MVXPDFPage>) {}

void MVXImage::dropBitmaps() {}

QImage MVXImage::displayProxy()
{
    return {};
}
