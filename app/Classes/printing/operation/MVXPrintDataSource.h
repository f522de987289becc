#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtGlobal>

#include <optional>

class MVXViewIteratorProtocol;

// What a print run asks of the document window's canvas controller. Called on
// the GUI thread only (the run hops there), except waitUntilPageIsReady(); the
// source must stay alive while a run is going on.
class MVXPrintDataSource
{
public:
    virtual ~MVXPrintDataSource() = default;

    // Before the first page: the printer's ICC profile (ICC data), which
    // the pages' pictures are to be colour managed into.
    virtual void setOutputProfile(const QByteArray & /*profile*/) {}
    // The view of the page at document index `index`; nullptr when there is none.
    virtual MVXViewIteratorProtocol *viewForPageAtIndex(qsizetype index) = 0;
    // The range (location, length in points) covered by pictures and cut guides.
    virtual std::optional<QPair<double, double>> imageAndCutsExtents(qsizetype) const { return std::nullopt; }
    // Cut positions of the page, points from the top, ascending.
    virtual QList<double> cuttingPositions(qsizetype) const { return {}; }
    // On the run's thread, before the page's first band: waits until what the
    // page draws is at hand (its pictures loaded); an error naming what is not.
    virtual platform::Result<void> waitUntilPageIsReady(qsizetype) { return {}; }
    // After the page's bands: an error naming what the page could not draw.
    virtual platform::Result<void> pageDrawingFailures(qsizetype) { return {}; }
    // Cut lines the user placed by hand, printed across the paper: points from the top, ascending.
    virtual QList<double> manualCuttingPositions(qsizetype) const { return {}; }
};
