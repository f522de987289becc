/*
 * Turns a run's raw counts into the fraction and page number of its progress sheet, weighing each
 * page by its pieces when the run counts pieces.
 */
#include "window/output/MVXPrintProgress.h"

#include <algorithm>

MVXPrintProgress::MVXPrintProgress(MVXPageRange range, QList<quint64> piecesPerPage)
    : _range(range), _piecesPerPage(std::move(piecesPerPage))
{
    for (quint64 &pieces : _piecesPerPage) {
        // A page listed with 0 pieces would own none of the count, and pageOfPiece() would pass
        // over it.
        pieces = std::max<quint64>(pieces, 1);
        _pieces += pieces;
    }
}

MVXPrintProgress::Report MVXPrintProgress::report(quint64 finished, quint64 pageCount, double pageFraction) const
{
    const bool countsPieces = pageCount == 0;
    const quint64 total = countsPieces ? _pieces : pageCount;
    Report report;
    report.lastPage = _range.location + _range.length;
    if (total == 0)
        return report;
    report.fraction = finished >= total ? 1.0 : (double(finished) + pageFraction) / double(total);
    const qsizetype index = countsPieces ? pageOfPiece(finished) : qsizetype(std::min(finished, total - 1));
    report.page = _range.location + std::min(index, _range.length - 1) + 1;
    return report;
}

// The number of finished pieces is also the zero-based index of the piece now printing: with
// pieces {2, 3}, 1 finished gives index 0 and 2 finished gives index 1. A count past the end stays
// on the last page.
qsizetype MVXPrintProgress::pageOfPiece(quint64 piece) const
{
    quint64 through = 0;
    for (qsizetype index = 0; index < _piecesPerPage.size(); ++index) {
        through += _piecesPerPage.at(index);
        if (piece < through)
            return index;
    }
    return std::max<qsizetype>(_piecesPerPage.size() - 1, 0);
}
