#pragma once

#include "CanonModelFolder.h"
#include "CpcaDecoder.h"
#include "GaroStreamDecoder.h"

#include "printing/canon/MVXCanonPrintSettings.h"

#include <QImage>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class MVXPaperSource;
class MVXPrintMedia;
class MVXPrintMediaCanon;
class MVXPrintQuality;
class MVXPrinterModelCanon;

namespace canontest {

// Plane `p` (0 red, 1 green, 2 blue) of an image, row by row.
std::vector<std::vector<uint8_t>> planeRows(const QImage &image, int p);

// The rows down to the last one that is not white: the GARO job does not
// send the blank rows at the end of a page.
QImage withoutBlankEnd(const QImage &image);

// The one CPCA job the private cupsd captured for a queue, decoded down to
// its GARO pages.
struct CapturedCpcaJob
{
    size_t bytes = 0;
    garotest::CpcaJob cpca;
    garotest::GaroStream garo;
    std::string error; // empty when the job arrived and both layers decoded
};
// `width`: the pixels of a GARO row.
CapturedCpcaJob capturedCpcaJob(const QString &queue, size_t width);

// The printer profile of the Canon fixtures' qualities (TestProfiles::printer()),
// written once per test process; its file.
QString printerProfilePath();

// A CPCA printer: the standard model database's zAV6400 (with the
// capabilities given; by default with a hard disk) and its Plain Paper, whose
// normal quality renders at 300 dpi and has printerProfilePath() as its profile.
class CpcaTestModel
{
public:
    explicit CpcaTestModel(const QMap<quint16, quint32> &capabilities);
    CpcaTestModel();

    // False when the model or its Plain Paper cannot be read.
    bool isValid() const { return _model && _plainPaper; }
    const std::shared_ptr<MVXPrinterModelCanon> &model() const { return _model; }
    const std::shared_ptr<MVXPrintMediaCanon> &plainPaper() const { return _plainPaper; }
    // Settings printing on Plain Paper in its normal quality from the paper
    // source with the id `source`, on `pageSize`.
    MVXCanonPrintSettings plainPaperSettings(quint16 source, std::shared_ptr<MVXPageSize> pageSize) const;

private:
    // First made, last gone: the model reads its database.
    CanonModelFolder _folder;
    std::shared_ptr<MVXPrinterModelCanon> _model;
    std::shared_ptr<MVXPrintMediaCanon> _plainPaper;
};

// What a PRO printer described by media XML prints with: a sheet source
// with 3 mm margins taking sheets from 10 x 12 cm to 33 x 48.3 cm, a media and
// a 300 dpi quality whose profile for the default ink set is `profile`.
struct IvecTestObjects
{
    std::shared_ptr<MVXPaperSource> paperSource;
    std::shared_ptr<MVXPrintMedia> media;
    std::shared_ptr<MVXPrintQuality> quality;
};
IvecTestObjects ivecTestObjects(const QString &profile = printerProfilePath());

} // namespace canontest
