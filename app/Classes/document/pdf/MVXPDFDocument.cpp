#include "MVXPDFDocument.h"

#include "document/image/MVXImageProperties.h"

#include "platform/Log.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QMetaEnum>
#include <QPdfDocument>

// Only the std::shared_ptr interface of qpdf; must precede its headers.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <stdexcept>
#include <utility>

#include <unistd.h>

namespace {

using Geometry = MVXPDFPage::Geometry;

platform::Error pdfError(MVXPDFDocument::OpenError code, const QString &path, const QString &reason)
{
    return {QStringLiteral("folvio.pdf"), code, QStringLiteral("%1: %2").arg(path, reason)};
}

// What qpdf reads of the file's structure.
struct Structure
{
    QList<Geometry> geometries;
    QStringList labels;
    QVariantMap documentProperties;
};

std::optional<QRectF> rectangleOf(QPDFObjectHandle box)
{
    if (!box.isRectangle())
        return std::nullopt;
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    if (!std::isfinite(r.llx) || !std::isfinite(r.lly) || !std::isfinite(r.urx) || !std::isfinite(r.ury))
        return std::nullopt;
    return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

// Quarter turns as renderers count them: the value divided by 90, modulo 4.
int rotationOf(QPDFObjectHandle rotate)
{
    const double degrees = rotate.isNumber() ? rotate.getNumericValue() : 0.0;
    if (!std::isfinite(degrees))
        return 0;
    const long long quarters = static_cast<long long>(std::clamp(std::trunc(degrees), -1e12, 1e12)) / 90;
    return int((quarters % 4 + 4) % 4) * 90;
}

// The boxes as renderers use them: a media box without area stands for US
// Letter; the crop box is clipped to the media box, and the media box stands
// for a crop box that is missing or has no area.
Geometry geometryOf(QPDFPageObjectHelper page)
{
    Geometry geometry;
    const auto media = rectangleOf(page.getAttribute("/MediaBox", false));
    geometry.mediaBox = media && !media->isEmpty() ? *media : QRectF(0.0, 0.0, 612.0, 792.0);
    const auto crop = rectangleOf(page.getAttribute("/CropBox", false));
    geometry.cropBox = crop && !crop->isEmpty() ? crop->intersected(geometry.mediaBox) : geometry.mediaBox;
    geometry.rotation = rotationOf(page.getAttribute("/Rotate", false));
    return geometry;
}

// Roman numerals and letters grow with the number: beyond this a label uses
// digits, so that a damaged start value cannot make a huge label.
constexpr long long kMaxStyledNumber = 9999;

QString romanNumeral(long long number)
{
    static const std::pair<long long, const char *> kNumerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto &[value, numeral] : kNumerals) {
        for (; number >= value; number -= value)
            text += QLatin1String(numeral);
    }
    return text;
}

// The numeric part of a label in a numbering style: /D decimal, /R and /r
// Roman numerals, /A and /a letters (a … z, aa … zz, …); none for no style.
QString numberText(const std::string &style, long long number)
{
    const bool styled = style == "/R" || style == "/r" || style == "/A" || style == "/a";
    if (style == "/D" || (styled && (number < 1 || number > kMaxStyledNumber)))
        return QString::number(number);
    QString text;
    if (style == "/R" || style == "/r")
        text = romanNumeral(number);
    else if (style == "/A" || style == "/a")
        text = QString(int((number - 1) / 26 + 1), QLatin1Char(char('a' + (number - 1) % 26)));
    return style == "/R" || style == "/A" ? text.toUpper() : text;
}

// A page label dictionary, its start value already that of the page.
QString labelText(QPDFObjectHandle label)
{
    if (!label.isDictionary())
        return {};
    QString text;
    QPDFObjectHandle prefix = label.getKey("/P");
    if (prefix.isString())
        text = QString::fromStdString(prefix.getUTF8Value());
    QPDFObjectHandle style = label.getKey("/S");
    QPDFObjectHandle start = label.getKey("/St");
    if (style.isName())
        text += numberText(style.getName(), start.isInteger() ? start.getIntValue() : 1);
    return text;
}

QStringList labelsOf(QPDF &qpdf, qsizetype pageCount)
{
    QPDFPageLabelDocumentHelper helper(qpdf);
    if (!helper.hasPageLabels())
        return {};
    QStringList labels;
    labels.reserve(pageCount);
    for (qsizetype index = 0; index < pageCount; ++index)
        labels << labelText(helper.getLabelForPage(index));
    return labels;
}

// The upper-right corner of the page tree root's media box.
QVariantMap documentPropertiesOf(QPDF &qpdf)
{
    QPDFObjectHandle box = qpdf.getRoot().getKey("/Pages").getKey("/MediaBox");
    if (!box.isArray() || box.getArrayNItems() != 4)
        return {};
    double numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = box.getArrayItem(i);
        if (!item.isNumber())
            return {};
        numbers[i] = item.getNumericValue();
    }
    return {{kMVXImagePropertyPixelWidth, numbers[2]}, {kMVXImagePropertyPixelHeight, numbers[3]}};
}

// Counts the decoded bytes of the content streams piped into it and stops the
// decoding once they pass the cap (the stream's filter sees an exception).
class ContentMeter final : public Pipeline
{
public:
    explicit ContentMeter(std::size_t cap) : Pipeline("content meter", nullptr), _cap(cap) {}

    void write(unsigned char const *, std::size_t length) override
    {
        _bytes += length;
        if (_bytes > _cap) {
            _over = true;
            throw std::length_error("page content over the cap");
        }
    }
    void finish() override {}

    bool over() const { return _over; }

private:
    std::size_t _cap;
    std::size_t _bytes = 0;
    bool _over = false;
};

// Whether the page's content streams and the forms it draws, decoded, stay
// within MVXPDFDocument::kMaxPageContentBytes: what the renderer holds and
// parses to draw the page. A stream whose data cannot be decoded counts
// what was decoded of it; the renderer meets the same fault.
bool contentFitsTheCap(QPDFPageObjectHelper page)
{
    ContentMeter meter(MVXPDFDocument::kMaxPageContentBytes);
    std::set<QPDFObjGen> metered;
    const auto measure = [&meter, &metered](QPDFObjectHandle stream) {
        if (!stream.isStream() || !metered.insert(stream.getObjGen()).second)
            return;
        try {
            stream.pipeStreamData(&meter, 0, qpdf_dl_specialized, true);
        } catch (const std::exception &) {
            // The meter's own stop, or damaged data: the meter tells which.
        }
    };
    for (const QPDFObjectHandle &stream : page.getPageContents()) {
        measure(stream);
        if (meter.over())
            return false;
    }
    page.forEachFormXObject(true, [&](QPDFObjectHandle &form, QPDFObjectHandle &, std::string const &) {
        if (!meter.over())
            measure(form);
    });
    return !meter.over();
}

// Reads the structure through a duplicate of `fd`, which qpdf closes; the two
// share the file offset, so the caller rewinds before reading on. A file
// qpdf refuses (a page tree that loops, a damaged file beyond repair) or
// that has a page too costly to draw is refused with the reason.
platform::Result<Structure> readStructure(int fd, const QString &path)
{
    const int copy = ::dup(fd);
    FILE *file = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
    if (!file) {
        if (copy >= 0)
            ::close(copy);
        return pdfError(MVXPDFDocument::CannotOpen, path,
                        QStringLiteral("cannot read its structure: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        qpdf.processFile(qUtf8Printable(path), file, true);
        Structure structure;
        for (const QPDFPageObjectHelper &page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
            if (!contentFitsTheCap(page))
                return pdfError(MVXPDFDocument::TooLarge, path,
                                QStringLiteral("page %1 holds more than %2 MiB of drawing instructions")
                                    .arg(structure.geometries.size() + 1)
                                    .arg(MVXPDFDocument::kMaxPageContentBytes / (1024 * 1024)));
            structure.geometries << geometryOf(page);
        }
        structure.labels = labelsOf(qpdf, structure.geometries.size());
        structure.documentProperties = documentPropertiesOf(qpdf);
        return structure;
    } catch (const std::exception &error) {
        return pdfError(MVXPDFDocument::NotPDF, path,
                        QStringLiteral("not a PDF document that can be read: %1").arg(QString::fromUtf8(error.what())));
    }
}

QVariantMap attributesOf(const QPdfDocument &pdf)
{
    using Field = QPdfDocument::MetaDataField;
    static const std::pair<Field, QString> kFields[] = {
        {Field::Title, MVXPDFDocumentTitleAttribute},
        {Field::Author, MVXPDFDocumentAuthorAttribute},
        {Field::Subject, MVXPDFDocumentSubjectAttribute},
        {Field::Keywords, MVXPDFDocumentKeywordsAttribute},
        {Field::Creator, MVXPDFDocumentCreatorAttribute},
        {Field::Producer, MVXPDFDocumentProducerAttribute},
        {Field::CreationDate, MVXPDFDocumentCreationDateAttribute},
        {Field::ModificationDate, MVXPDFDocumentModificationDateAttribute}};
    QVariantMap attributes;
    for (const auto &[field, key] : kFields) {
        const QVariant value = pdf.metaData(field);
        const bool stated = value.typeId() == QMetaType::QDateTime ? value.toDateTime().isValid()
                                                                   : !value.toString().isEmpty();
        if (stated)
            attributes.insert(key, value);
    }
    return attributes;
}

} // namespace

MVXPDFDocument::MVXPDFDocument(const QUrl &url)
{
    if (!url.isLocalFile()) {
        _openError = pdfError(NotLocalFile, url.toString(), QStringLiteral("not a local file"));
    } else {
        open(url.toLocalFile());
    }
    if (_openError) {
        qCWarning(lcFolvio, "%s", qUtf8Printable(_openError->toString()));
        _pdf.reset();
        _geometries.clear();
    }
}

MVXPDFDocument::~MVXPDFDocument() = default;

void MVXPDFDocument::open(const QString &path)
{
    platform::RegularFile regular(path);
    if (!regular.isOpen()) {
        const auto code = regular.failure() == platform::RegularFile::Failure::NotRegularFile ? NotRegularFile
                                                                                              : CannotOpen;
        _openError = pdfError(code, path, regular.reason());
        return;
    }
    const int fd = regular.fd();

    // QtPdf only sees a file qpdf reads whole: a page tree that loops, for
    // one, keeps QtPdf busy for ever.
    const platform::Result<Structure> structure = readStructure(fd, path);
    if (!structure) {
        _openError = structure.error();
        return;
    }
    ::lseek(fd, 0, SEEK_SET);

    _pdf = std::make_shared<QPdfDocument>();
    auto *file = new QFile(_pdf.get());
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _openError = pdfError(CannotOpen, path, file->errorString());
        return;
    }
    regular.release();
    _pdf->load(file);
    if (_pdf->status() != QPdfDocument::Status::Ready) {
        const char *reason = QMetaEnum::fromType<QPdfDocument::Error>().valueToKey(int(_pdf->error()));
        _openError = pdfError(NotPDF, path, QString::fromLatin1(reason ? reason : "not a PDF document"));
        return;
    }

    const int pageCount = _pdf->pageCount();
    if (structure->geometries.size() == pageCount) {
        _geometries = structure->geometries;
        _labels = structure->labels;
        _documentProperties = structure->documentProperties;
    } else {
        // Without a structure that matches the rendered pages, each page is
        // taken as QtPdf sees it: its visible size, unturned.
        for (int index = 0; index < pageCount; ++index) {
            const QRectF box(QPointF(), _pdf->pagePointSize(index));
            _geometries << Geometry{box, box, 0};
        }
    }
    _attributes = attributesOf(*_pdf);
}

std::unique_ptr<MVXPDFPage> MVXPDFDocument::pageAtIndex(quint64 index) const
{
    if (index >= pageCount())
        return nullptr;
    const auto page = qsizetype(index);
    return std::make_unique<MVXPDFPage>(MVXPDFPage::PDFPage{
        _pdf, int(page), _geometries[page], _labels.isEmpty() ? QString() : _labels[page], _attributes});
}
