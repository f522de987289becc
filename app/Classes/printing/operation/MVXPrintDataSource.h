#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

#include <optional>

class MVXViewIteratorProtocol;

// What a print run asks of the document window's canvas controller. Called on
// the GUI thread only (the run hops there); the source must stay alive while a
// run is going on.
class MVXPrintDataSource
{
public:
    virtual ~MVXPrintDataSource() = default;

    // The view of the page at document index `index`; nullptr when there is none.
    virtual MVXViewIteratorProtocol *viewForPageAtIndex(qsizetype index) = 0;
    // The range (location, length in points) covered by pictures and cut guides.
    virtual std::optional<QPair<double, double>> imageAndCutsExtents(qsizetype) const { return std::nullopt; }
    // Cut positions of the page, points from the top, ascending.
    virtual QList<double> cuttingPositions(qsizetype) const { return {}; }
};
