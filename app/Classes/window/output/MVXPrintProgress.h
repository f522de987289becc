#pragma once

#include "printing/operation/MVXPrintConfiguration.h"

#include <QList>
#include <QtGlobal>

// What a print run's progress reports mean for its progress sheet. A run
// reports (finished, count, fraction): pages finished and the page count,
// or, with a count of 0, roll pieces finished, each page of the run
// printing in as many pieces as its cut guides make.
class MVXPrintProgress
{
public:
    struct Report
    {
        // Of the whole run, 0 to 1; 1 once every page or piece is finished.
        double fraction = 0;
        // The page printing, counted from 1 over the document, and the run's last page.
        qsizetype page = 0;
        qsizetype lastPage = 0;
    };

    // `piecesPerPage`: for each page of `range` in order, the pieces it
    // prints in on a roll (at least 1).
    MVXPrintProgress(MVXPageRange range, QList<quint64> piecesPerPage);

    Report report(quint64 finished, quint64 pageCount, double pageFraction) const;

private:
    // The index within the range of the page that piece `piece` belongs to.
    qsizetype pageOfPiece(quint64 piece) const;

    MVXPageRange _range;
    QList<quint64> _piecesPerPage;
    quint64 _pieces = 0;
};
