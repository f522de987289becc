/*
 * Shows the file, colour, camera and size details of one picture in a form of labels. The picture
 * comes either from the canvas selection, as an image object, or from an image browser
 * notification, as a map with a URL and metadata. Both ways end in setRepresentedObject(), which
 * blanks the form and has refreshData() fill it. Refresh and locale notifications call
 * refreshData() again for the same picture. Details that the metadata lacks leave their labels
 * blank.
 */
#include "panels/info/MVXImageInfoViewController.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXEditingCanvas.h"
#include "editing/MVXMediaBrowserNotifications.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "panels/info/MVXElidedLabel.h"
#include "printing/colour/MVXColorUtils.h"

#include "platform/NotificationCenter.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace {

// A value of the kind wanted, or nothing: metadata comes from outside files.
QVariantMap mapValue(const QVariantMap &map, const QString &key)
{
    // The stored type must match exactly; nothing is converted. A missing key or another type
    // gives an empty map, in which later lookups simply find nothing, so callers need no check of
    // their own.
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// A number under the key gives an empty string, not its digits, and setField() then leaves the
// label alone.
QString textValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Strings of digits and booleans do not count as numbers. NaN and infinity are turned away as
// well, so callers can calculate with the result.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    default:
        return false;
    }
}

// The first of `keys` holding a finite number in `map`.
std::optional<double> numberValue(const QVariantMap &map, std::initializer_list<const char *> keys)
{
    // The order of the keys is their priority. A key that holds text or a non-finite number is
    // passed over just like a missing one, and the next is tried.
    for (const char *key : keys) {
        const QVariant value = map.value(QLatin1String(key));
        if (isNumber(value))
            return value.toDouble();
    }
    return std::nullopt;
}

// Text is shown as it stands, numbers are formatted as seconds or as a fraction, and anything else
// gives an empty string.
QString exposureText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (!isNumber(value))
        return {};
    const double seconds = value.toDouble();
    // Zero has to be stopped here, before the division below.
    if (seconds <= 0.0)
        return {};
    // Three significant digits: 2.5 gives "2.5 s". Exactly 1 is not above the limit and becomes
    // "1/1 s" below.
    if (seconds > 1.0)
        return MVXImageInfoViewController::tr("%1 s").arg(QString::number(seconds, 'g', 3));
    // Worked in single precision, halves away from zero, as cameras print it.
    const float reciprocal = 100000.0f / (float(seconds) * 100000.0f);
    // An exposure of 0.004 gives a reciprocal of 250 and so "1/250 s"; 0.0166667 gives about 60
    // and "1/60 s".
    return MVXImageInfoViewController::tr("1/%1 s").arg(std::lround(reciprocal));
}

// The value may be a list or a single entry. Of a list the first element counts, so both {400,
// 800} and 400 give "ISO 400".
QString sensitivityText(const QVariant &value)
{
    QVariant first = value;
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        if (list.isEmpty())
            return {};
        first = list.first();
    }
    if (isNumber(first))
        return MVXImageInfoViewController::tr("ISO %1").arg(first.toDouble());
    if (first.typeId() == QMetaType::QString)
        return MVXImageInfoViewController::tr("ISO %1").arg(first.toString());
    return {};
}

// Maps a lower-case extension to the name of its file kind. The hash is built at the first call,
// and the names keep the translation in force at that moment.
const QHash<QString, QString> &fileKinds()
{
    static const QHash<QString, QString> kinds = [] {
        // The extensions are copied into vectors: an initializer list nested in another keeps its
        // elements only until the end of the declaration.
        const std::pair<const char *, std::vector<const char *>> table[] = {
            {"JPEG Image", {"jpg", "jpeg"}},
            {"GIF Image", {"gif"}},
            {"PNG Image", {"png"}},
            {"TIFF Image", {"tiff", "tif"}},
            {"BMP Image", {"bmp"}},
            {"Adobe Photoshop Document", {"psd"}},
            {"PaintShop Pro Image", {"pspimage"}},
            {"Thumbnail Image File", {"thm"}},
            {"YUV Encoded Image", {"yuv"}},
            {"PDF File", {"pdf"}},
            {"Hasselblad RAW", {"3fr"}},
            {"ARRIFLEX RAW", {"ari"}},
            {"Sony RAW", {"arw", "srf", "sr2"}},
            {"Casio RAW", {"bay"}},
            {"Canon RAW", {"crw", "cr2"}},
            {"Phase_One RAW", {"cap", "iiq", "eip"}},
            {"Kodak RAW", {"dcs", "dcr", "drf", "k25", "kdc"}},
            {"Leica/Adobe RAW", {"dng"}},
            {"Epson RAW", {"erf"}},
            {"Imacon RAW", {"fff"}},
            {"Mamiya RAW", {"mef"}},
            {"Leaf RAW", {"mos"}},
            {"Minolta RAW", {"mrw"}},
            {"Nikon RAW", {"nef", "nrw"}},
            {"Olympus RAW", {"orf"}},
            {"Pentax RAW", {"pef", "ptx"}},
            {"Logitech RAW", {"pxn"}},
            {"RED RAW", {"r3d"}},
            {"Fuji RAW", {"raf"}},
            {"Panasonic/Leica RAW", {"raw"}},
            {"Panasonic RAW", {"rw2"}},
            {"Leica RAW", {"rwl"}},
            {"Rawzor RAW", {"rwz"}},
            {"Samsung RAW", {"srw"}},
            {"Sigma RAW", {"x3f"}},
        };
        // Turns the table, which is grouped by kind, round into one entry per extension: "jpg" and
        // "jpeg" both lead to "JPEG Image". Extensions have to be written in lower case in the
        // table, because filetypeForExtension() lowers its argument before looking it up.
        QHash<QString, QString> byExtension;
        for (const auto &[name, extensions] : table)
            for (const char *extension : extensions)
                byExtension.insert(QLatin1String(extension), MVXImageInfoViewController::tr(name));
        return byExtension;
    }();
    return kinds;
}

} // namespace

// Both service pointers are dereferenced at once, so neither may be null.
MVXImageInfoViewController::MVXImageInfoViewController(const MVXPaletteServices &services, QWidget *parent)
    : QWidget(parent), _center(*services.notificationCenter), _units(*services.units)
{
    setObjectName(QStringLiteral("imageInfo"));
    // The titles must stand in the order of Field, since a label is found by using the Field value
    // as its index. A title out of place would stand beside another field's value.
    const std::array<QString, kFieldCount> titles = {
        tr("Name:"),      tr("Kind:"),         tr("Captured:"), tr("Modified:"),   tr("File Size:"),
        tr("Color Model:"), tr("Profile:"),    tr("Focal Length:"), tr("Aperture:"), tr("Shutter Speed:"),
        tr("Sensitivity:"), tr("Pixel Size:"), tr("Print Size:"), tr("Resolution:"),
    };
    auto *form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight);
    for (std::size_t index = 0; index < _fields.size(); ++index) {
        // Created without a parent; addRow() places the label in the form, whose widget then owns
        // it.
        auto *value = new MVXElidedLabel;
        _fields[index] = value;
        form->addRow(titles[index], value);
    }
    // Dates are formatted for the locale, so the texts have to be built again when it changes.
    // This observer is not tied to a document and lasts until the destructor.
    _center.addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr,
                        [this](const platform::Notification &) { refreshData(); });
    clearData();
}

MVXImageInfoViewController::~MVXImageInfoViewController()
{
    // The callbacks capture this, so they must be gone before the object is.
    _center.removeObserver(this);
}

void MVXImageInfoViewController::setDocument(QObject *document)
{
    // The observers were added for the old document, so they are removed before _document is
    // overwritten. Removing them by name leaves the locale observer in place. Setting the same
    // document again does not double them, as the old pair goes first.
    if (_document)
        for (const QString &name : {MVXImageBrowserObjectSelectedNotification, MVXImageInfoRefreshNotification})
            _center.removeObserver(this, name, _document);
    _document = document;
    if (document)
        listen();
}

void MVXImageInfoViewController::listen()
{
    _center.addObserver(this, MVXImageBrowserObjectSelectedNotification, _document,
                        [this](const platform::Notification &n) { imageBrowserSelected(n.userInfo); });
    _center.addObserver(this, MVXImageInfoRefreshNotification, _document,
                        [this](const platform::Notification &) { refreshData(); });
}

// The single way in for a new picture; an empty map means none. An equal map changes nothing, so
// selecting another cell with the same image does not rebuild the form.
void MVXImageInfoViewController::setRepresentedObject(const QVariantMap &object)
{
    if (object == _representedObject)
        return;
    _representedObject = object;
    // Null for a map from the image browser without this key, or if the object is of another
    // class. refreshData() then has to tell the two cases apart by the key.
    _image = dynamic_cast<MVXImage *>(object.value(kImageKey).value<QObject *>());
    // Must come before the refill: setField() skips empty texts, so details of the previous
    // picture would otherwise stay beside those of the new one.
    clearData();
    if (!object.isEmpty())
        refreshData();
}

// Connecting does not read the selection: the form keeps its content until the new selection
// reports a change. The old one is disconnected first, so that its changes no longer arrive here.
void MVXImageInfoViewController::setSelection(MVXCanvasSelection *selection)
{
    if (_selection)
        disconnect(_selection, nullptr, this, nullptr);
    _selection = selection;
    if (selection)
        connect(selection, &MVXCanvasSelection::changed, this, &MVXImageInfoViewController::selectionChanged);
}

// Points the panel at the canvas's document and selection together; without a canvas both are
// dropped.
void MVXImageInfoViewController::setCanvas(MVXEditingCanvas *canvas)
{
    setDocument(canvas ? canvas->document() : nullptr);
    setSelection(canvas ? &canvas->selection() : nullptr);
}

// Follows the canvas: an empty selection blanks the form, otherwise one cell decides what is
// shown.
void MVXImageInfoViewController::selectionChanged()
{
    if (!_selection || _selection->isEmpty()) {
        setRepresentedObject({});
        return;
    }
    // With several cells selected the current one counts, or the last in the list if there is no
    // current one. The isEmpty() test above has to come first, because constLast() needs a list
    // with an element.
    const MVXCell *cell = _selection->currentCell();
    if (!cell)
        cell = _selection->cells().constLast();
    const MVXImageContent *content = cell->imageContent();
    MVXImage *image = content ? content->image() : nullptr;
    // A cell without a picture, or with the placeholder of a missing file,
    // leaves the picture shown before.
    if (image && !image->isPlaceholderImage())
        setRepresentedObject({{kImageKey, QVariant::fromValue<QObject *>(image)}});
}

// The notification's map is itself the represented object, with the URL under MVXURLKey and the
// metadata under MVXMetaDictKey.
void MVXImageInfoViewController::imageBrowserSelected(const QVariantMap &userInfo)
{
    setRepresentedObject(userInfo);
}

void MVXImageInfoViewController::clearData()
{
    for (QLabel *label : _fields)
        label->clear();
    // setProfile() gives this label a palette of its own, so its colour has to be reset along with
    // the text.
    _fields[std::size_t(Field::Profile)]->setPalette(palette());
}

// An empty text means "not known" and leaves the label as it was. Callers can therefore pass on a
// failed lookup unchecked, but a label can't be blanked this way; clearData() does that.
void MVXImageInfoViewController::setField(Field which, const QString &text)
{
    if (!text.isEmpty())
        field(which)->setText(text);
}

// Starts from the panel's palette, not the label's, so nothing is left of an earlier colour.
// WindowText is the role a label uses for its text by default, and MVXElidedLabel paints with that
// role's colour.
void MVXImageInfoViewController::setProfile(const QString &text, const QColor &color)
{
    QLabel *label = field(Field::Profile);
    QPalette colored = palette();
    colored.setColor(QPalette::WindowText, color);
    label->setPalette(colored);
    label->setText(text);
}

// Fills the form from the represented object, group by group. Sources are tried in a fixed order,
// and what can't be found is left out.
void MVXImageInfoViewController::refreshData()
{
    if (_representedObject.isEmpty())
        return;
    const bool fromCanvas = _representedObject.contains(kImageKey);
    const MVXImage *image = _image;
    // The map names a canvas picture but there is no image to read, so nothing is filled in.
    if (fromCanvas && !image)
        return;
    // An image brings its own properties and URL; a browser entry carries both in the map, where
    // their types are checked first.
    const QVariantMap properties = image ? image->properties() : mapValue(_representedObject, MVXMetaDictKey);
    const QVariant urlValue = _representedObject.value(MVXURLKey);
    const QUrl url = image ? image->URL() : urlValue.typeId() == QMetaType::QUrl ? urlValue.toUrl() : QUrl();
    const QVariantMap exif = mapValue(properties, QStringLiteral("{Exif}"));
    const QVariantMap tiff = mapValue(properties, QStringLiteral("{TIFF}"));
    const QVariantMap png = mapValue(properties, QStringLiteral("{PNG}"));

    // The file.
    if (url.isLocalFile()) {
        // Name and kind come from the path alone and appear even if the file is gone. The date
        // needs an existing file and the size a regular one: 5242880 bytes give "5.00 MB".
        const QFileInfo file(url.toLocalFile());
        setField(Field::Name, file.fileName());
        setField(Field::FileFormat, filetypeForExtension(file.suffix()));
        if (file.exists()) {
            setField(Field::Modified, formatDate(file.lastModified()));
            if (file.isFile())
                setField(Field::FileSize, QString::asprintf("%.2f MB", double(file.size()) / 1024.0 / 1024.0));
        }
    } else if (url.isValid()) {
        // A URL that is not a local file has no path to look at, so the name comes from the
        // metadata and the kind from that name's suffix.
        const QString name = textValue(properties, QStringLiteral("filename"));
        setField(Field::Name, name);
        setField(Field::FileFormat, filetypeForExtension(QFileInfo(name).suffix()));
    }

    // Colour.
    QString model = textValue(properties, QStringLiteral("ColorModel"));
    if (model.isEmpty())
        model = textValue(properties, QStringLiteral("model"));
    setField(Field::ColorModel, model);
    // A profile assigned to the image goes before the one named in its metadata. Browser entries
    // have no image and so start with the embedded name. The colour of the text tells the three
    // cases apart.
    const QString assigned = image ? MVXColorUtils::nameForPath(image->colorProfile()) : QString();
    const QString embedded = textValue(properties, QStringLiteral("ProfileName"));
    if (!assigned.isEmpty())
        setProfile(assigned, assignedProfileColor());
    else if (!embedded.isEmpty())
        setProfile(embedded, embeddedProfileColor());
    else
        setProfile(tr("No Profile Assigned"), missingProfileColor());

    // When the picture was taken.
    QString captured = textValue(exif, QStringLiteral("DateTimeOriginal"));
    // The general date stands in when the Exif one is absent. If the text chosen is not a valid
    // Exif date, a CreationDate stored as a date is used instead.
    if (captured.isEmpty())
        captured = textValue(properties, QStringLiteral("dateTime"));
    if (const QString date = formatDateFromMetaString(captured); !date.isEmpty())
        setField(Field::Captured, date);
    else if (const QVariant creation = properties.value(QStringLiteral("CreationDate"));
             creation.typeId() == QMetaType::QDateTime)
        setField(Field::Captured, formatDate(creation.toDateTime()));

    // The camera.
    if (const std::optional<double> apex = numberValue(exif, {"ApertureValue", "MaxApertureValue"}); apex && *apex > 0)
        setField(Field::Aperture, QString::fromUtf8("ƒ%1").arg(std::pow(std::sqrt(2.0), *apex), 0, 'f', 1));
    if (const std::optional<double> focal = numberValue(exif, {"FocalLength"}))
        setField(Field::FocalLength, tr("%1 mm").arg(*focal, 0, 'f', 1));
    // Both values are passed on as raw variants, because the helpers accept several types and give
    // an empty text for the rest.
    setField(Field::ShutterSpeed, exposureText(exif.value(QStringLiteral("ExposureTime"))));
    setField(Field::Sensitivity, sensitivityText(exif.value(QStringLiteral("ISOSpeedRatings"))));

    // Size and resolution. A stated 72 ppi is a default of the writer, not a
    // statement; one of 0 or less, or not finite, states nothing either.
    const double defaultResolution = image && image->isPDFImage() ? 0.0 : 360.0;
    // The sources in order of priority: the general DPI entry, the TIFF resolution, then the PNG
    // density.
    std::optional<double> resolution = numberValue(properties, {"DPIWidth"});
    if (!resolution)
        resolution = numberValue(tiff, {"XResolution"});
    // PNG states pixels per metre: 11811 / 100 * 2.54 gives 299.9994, shown as 300 ppi.
    if (!resolution)
        if (const std::optional<double> perMetre = numberValue(png, {"XPixelsPerMeter"}))
            resolution = *perMetre / 100.0 * 2.54;
    const bool stated = resolution && std::isfinite(*resolution) && *resolution > 0.0 && *resolution != 72.0;
    // A picture stating 300 keeps it. One stating 72 or nothing gets 360, or 0 if it is a PDF
    // image, which selects the last branch below.
    const double r = stated ? *resolution : defaultResolution;
    // The Exif dimensions go first. Width and height fall back separately, so they may come from
    // different dictionaries.
    std::optional<double> width = numberValue(exif, {"PixelXDimension"});
    if (!width)
        width = numberValue(properties, {"PixelWidth", "width"});
    std::optional<double> height = numberValue(exif, {"PixelYDimension"});
    if (!height)
        height = numberValue(properties, {"PixelHeight", "height"});
    // Without both dimensions neither the size nor the resolution is shown, even if a resolution
    // was stated.
    if (!width || !height)
        return;
    const MVXMeasurementUtils *units = &_units;
    const QString unit = units->measurementUnit();
    // False just for a PDF image without a usable resolution. That branch writes the size in the
    // user's unit to ImageSize and leaves Resolution and ImageSizeInMM alone.
    if (r > 0.0) {
        setField(Field::Resolution, tr("%1 %2").arg(r, 0, 'f', 0).arg(tr("ppi")));
        setField(Field::ImageSize, tr("%1 x %2 px").arg(*width, 0, 'f', 0).arg(*height, 0, 'f', 0));
        // Dividing by the resolution gives inches, and times 72 gives points: 3600 pixels at 360
        // ppi become 720. Despite the field's name, the result is in the unit from
        // measurementUnit(), not always millimetres.
        setField(Field::ImageSizeInMM, tr("%1 x %2 %3")
                                           .arg(units->pixelsToUnits(*width / r * 72.0), 0, 'f', 2)
                                           .arg(units->pixelsToUnits(*height / r * 72.0), 0, 'f', 2)
                                           .arg(unit));
    } else {
        // A PDF page without a stated resolution: its size in points.
        setField(Field::ImageSize, tr("%1 x %2 %3")
                                       .arg(units->pixelsToUnits(*width), 0, 'f', 2)
                                       .arg(units->pixelsToUnits(*height), 0, 'f', 2)
                                       .arg(unit));
    }
}

QString MVXImageInfoViewController::filetypeForExtension(const QString &extension)
{
    // "JPG" and "jpg" give the same kind. An unknown or empty extension gives an empty string,
    // which leaves the label blank.
    return fileKinds().value(extension.toLower());
}

QString MVXImageInfoViewController::formatDateFromMetaString(const QString &text)
{
    // Checks the shape alone: "2020:05:17 10:30:00" passes, while a date with dashes does not.
    static const QRegularExpression exifForm(QStringLiteral("^\\d{4}:\\d{2}:\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    if (!exifForm.match(text).hasMatch())
        return {};
    // Catches what has the right shape but is no date: "0000:00:00 00:00:00" matches the pattern,
    // yet gives an invalid date and so an empty string.
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? formatDate(date) : QString();
}

QString MVXImageInfoViewController::formatDate(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // Made anew at each call, so it follows a changed default locale.
    const QLocale locale;
    // The long time form without its time zone: the medium style.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    // A format such as "h:mm:ss AP t" becomes "h:mm:ss AP". The pattern takes the blanks before
    // the zone with it; trimmed() removes the one left over where the zone stands first.
    const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    return QStringLiteral("%1 %2").arg(locale.toString(date.date(), QLocale::LongFormat),
                                       locale.toString(date.time(), timeFormat));
}
