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
    explicit Document(QSizeF pageSize) { cells.model.setPageSize(pageSize); }
    CellCanvas cells;
};

// The photograph stand-in (BenchPhotos), 4000 x 6000 pixels, written once
// per run.
const QString &picturePath();

// One full-bleed picture on a page of `pageSize`.
std::unique_ptr<Document> onePicture(QSizeF pageSize);
// Twelve pictures in a 3 x 4 grid on Letter, each with a coloured border,
// and crop marks prolonging the cells' edges.
std::unique_ptr<Document> twelvePictures();

// Runs `run` once per iteration of `state`, taking the seconds it answers
// as the iteration's time (the benchmark uses manual time); answers their mean.
double timeIterations(benchmark::State &state, const std::function<double()> &run);

} // namespace BenchDocuments
