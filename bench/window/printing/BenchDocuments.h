#pragma once

#include "CellCanvas.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

namespace benchmark {
class State;
}

// The pages the printing benchmarks print: one document of one page each,
// on a real canvas, with a 24-Mpixel photograph stand-in. GUI thread only.
namespace BenchDocuments {

inline constexpr double printerDpi = 720.0;
inline constexpr QSizeF letter(612, 792);

struct Document
{
    explicit Document(QSizeF size) : pageSize(size) { cells.model.setPageSize(size); }
    QSizeF pageSize;
    CellCanvas cells;
};

// The photograph stand-in (BenchPhotos), 4000 x 6000 pixels upright, written
// once per run.
const QString &picturePath();
// The same photograph as another kind of file: a JPEG stored turned a
// quarter with the Exif orientation 6 that stands it upright, a PNG, a TIFF.
enum class PictureKind { Jpeg, TurnedJpeg, Png, Tiff };
const char *kindName(PictureKind kind);
const QString &picturePath(PictureKind kind);

// One full-bleed picture on a page of `pageSize`.
std::unique_ptr<Document> onePicture(QSizeF pageSize, PictureKind kind = PictureKind::Jpeg);
// Twelve pictures in a 3 x 4 grid on Letter, each with a coloured border,
// and crop marks prolonging the cells' edges.
std::unique_ptr<Document> twelvePictures();

// Runs `run` once per iteration of `state`, taking the seconds it answers
// as the iteration's time (the benchmark uses manual time); answers their mean.
double timeIterations(benchmark::State &state, const std::function<double()> &run);

} // namespace BenchDocuments
