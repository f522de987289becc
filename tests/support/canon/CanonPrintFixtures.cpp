/*
 * Builds what Canon print tests print with and takes apart what they printed. CpcaTestModel and
 * ivecTestObjects() provide the settings, media and qualities for the two kinds of printer,
 * sharing one generated profile by default. After printing, capturedCpcaJob() decodes the captured
 * job, while planeRows() and withoutBlankEnd() bring the source image into a form that can be
 * compared with the decoded rows.
 */
#include "CanonPrintFixtures.h"

#include "CapturedPages.h"
#include "TestProfiles.h"

#include "printers/canon/MVXCanonHandle.h"
#include "printers/canon/MVXPaperSourceCanon.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/canon/MVXPrinterModelCanon.h"
#include "printers/media/MVXPrintMediaEpson.h"
#include "printers/papersources/MVXPaperSourceEpson.h"
#include "printers/qualities/MVXPrintQualityEpson.h"

#include <QTemporaryDir>
#include <QUrl>

#include <utility>

namespace canontest {

std::vector<std::vector<uint8_t>> planeRows(const QImage &image, int p)
{
    // In this format each pixel is four bytes in the order red, green, blue, filler on any
    // machine, so 4 * x + p picks the plane.
    const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < rgbx.height(); ++y) {
        std::vector<uint8_t> row(size_t(rgbx.width()));
        for (int x = 0; x < rgbx.width(); ++x)
            row[size_t(x)] = rgbx.constScanLine(y)[4 * x + p];
        rows.push_back(std::move(row));
    }
    return rows;
}

QImage withoutBlankEnd(const QImage &image)
{
    const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
    int rows = rgbx.height();
    const auto white = [&](int y) {
        const uchar *line = rgbx.constScanLine(y);
        for (int x = 0; x < rgbx.width(); ++x) {
            if (line[4 * x] != 255 || line[4 * x + 1] != 255 || line[4 * x + 2] != 255)
                return false;
        }
        return true;
    };
    // Stops at the first row from the bottom that has a non-white pixel; white rows further up
    // stay. An all-white image comes down to 0 rows.
    while (rows > 0 && white(rows - 1))
        --rows;
    return rgbx.copy(0, 0, rgbx.width(), rows);
}

CapturedCpcaJob capturedCpcaJob(const QString &queue, size_t width)
{
    CapturedCpcaJob job;
    const std::optional<QByteArray> captured = capturedJob(queue);
    if (!captured) {
        job.error = "no job was captured";
        return job;
    }
    // Set before decoding, so the size is known even when a layer fails.
    job.bytes = size_t(captured->size());
    job.cpca = garotest::CpcaDecoder::decode(std::vector<uint8_t>(captured->begin(), captured->end()));
    if (!job.cpca.ok()) {
        job.error = "CPCA: " + job.cpca.error;
        return job;
    }
    // The GARO stream is the data carried inside the CPCA job, so it can only be decoded once the
    // outer layer has been; `error` names the first layer that failed.
    job.garo = garotest::GaroStreamDecoder::decode(job.cpca.data, width);
    if (!job.garo.ok())
        job.error = "GARO: " + job.garo.error;
    return job;
}

QString printerProfilePath()
{
    // The static initializer runs once, and the static folder keeps the file until the process
    // exits. A failed write is remembered too: every later call then answers an empty path.
    static const QString path = [] {
        static QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("canon-printer.icc"));
        return TestProfiles::writeFile(file, TestProfiles::printer()) ? file : QString();
    }();
    return path;
}

CpcaTestModel::CpcaTestModel() : CpcaTestModel({{MVXCanonHandle::HardDisk, 1}}) {}

CpcaTestModel::CpcaTestModel(const QMap<quint16, quint32> &capabilities) : _folder(capabilities)
{
    // Each early return leaves `_model` or `_plainPaper` null, which is what isValid() reports.
    if (!_folder.isValid())
        return;
    _model = MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, _folder.database());
    if (!_model)
        return;
    // Runs through all media without stopping, so the last one of this type would win.
    for (const auto &media : _model->knownMedia()) {
        if (media->mediaType() == QLatin1String("Plain Paper"))
            _plainPaper = media;
    }
    if (_plainPaper)
        _plainPaper->setIccProfiles({{"normal", QUrl::fromLocalFile(printerProfilePath())}});
}

// Call only when isValid() holds: both the model and its Plain Paper are dereferenced unchecked.
MVXCanonPrintSettings CpcaTestModel::plainPaperSettings(quint16 source, std::shared_ptr<MVXPageSize> pageSize) const
{
    MVXCanonPrintSettings s;
    s.handle = _model->handle();
    s.media = _plainPaper;
    s.quality = _plainPaper->qualitySettingForName("Normal");
    // Needs `s.handle` set above, since the paper source is made from the handle.
    s.paperSource = std::make_shared<MVXPaperSourceCanon>(source, *s.handle);
    s.pageSize = std::move(pageSize);
    return s;
}

IvecTestObjects ivecTestObjects(const QString &profile)
{
    // Lengths here are in centimetres: 0.3 is the 3 mm margin, and 10.0 to 33.0 the range of sheet
    // widths.
    const QVariantMap margins{{"top", 0.3}, {"left", 0.3}, {"bottom", 0.3}, {"right", 0.3}};
    IvecTestObjects objects;
    objects.paperSource = std::make_shared<MVXPaperSourceEpson>(QVariantMap{
        {"name", "Manual"},
        {"type", "sheet"},
        {"default", QVariantMap{{"paper-source-id", 2},
                                {"margins", margins},
                                {"allowed-width", QVariantMap{{"min", 10.0f}, {"max", 33.0f}}},
                                {"allowed-length", QVariantMap{{"min", 12.0f}, {"max", 48.3f}}}}}});
    objects.media = std::make_shared<MVXPrintMediaEpson>(
        QVariantMap{{"media-type", "Pro Luster"}, {"descriptive-name", "Pro Luster"}, {"paper-type-id", "12"}});
    // The source resolution is the 300 dpi the page is rendered at; the 1200 is the separate print
    // resolution.
    objects.quality = std::make_shared<MVXPrintQualityEpson>(QVariantMap{
        {"name", "standard"},
        {"source-resolution", QVariantMap{{"source_resolution_horizontal", 300}, {"source_resolution_vertical", 300}}},
        {"print-resolution", QVariantMap{{"print_resolution_horizontal", 1200}, {"print_resolution_vertical", 1200}}},
        {"print-quality", 5},
        {"bit-depth", 8},
        {"color-profiles", QVariantList{QVariantMap{{"ink-set", "Default"}, {"url", QUrl::fromLocalFile(profile)}}}}});
    return objects;
}

} // namespace canontest
