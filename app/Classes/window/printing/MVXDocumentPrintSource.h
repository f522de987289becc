#pragma once

#include "printing/operation/MVXPrintDataSource.h"

#include <QByteArray>
#include <QPointer>

#include <chrono>
#include <map>
#include <memory>

class MVXMainDocumentViewController;
class MVXPageCutGuides;
class MVXPagePrintView;

// What a print run prints of a document window: the pages of its canvas,
// each drawn through its page controller's view (MVXPagePrintView), with the
// roll page's printed extent, automatic cuts and manual cut lines, each
// asked of the page's own controller. Before a page's first band
// the run waits until the page's pictures have loaded; a picture that does
// not arrive in time, or that a band could not draw, fails the run naming it.
class MVXDocumentPrintSource final : public MVXPrintDataSource
{
public:
    static constexpr std::chrono::milliseconds defaultPictureTimeout{60000};

    // `canvas` stays the window's; it must not go while a run is going on.
    explicit MVXDocumentPrintSource(MVXMainDocumentViewController &canvas,
                                    std::chrono::milliseconds pictureTimeout = defaultPictureTimeout);
    ~MVXDocumentPrintSource() override;

    // The printer's ICC profile: pictures and colours are printed colour
    // managed into it (empty: into the document's output colour space).
    void setOutputProfile(const QByteArray &profile) override { _outputProfile = profile; }

    MVXViewIteratorProtocol *viewForPageAtIndex(qsizetype index) override;
    std::optional<QPair<double, double>> imageAndCutsExtents(qsizetype index) const override;
    QList<double> cuttingPositions(qsizetype index) const override;
    QList<double> manualCuttingPositions(qsizetype index) const override;
    platform::Result<void> waitUntilPageIsReady(qsizetype index) override;
    platform::Result<void> pageDrawingFailures(qsizetype index) override;

private:
    MVXPagePrintView *viewAt(qsizetype index);
    // The cut positions `cuts` answers for the page's cut guides; none without one.
    QList<double> positions(qsizetype index, QList<qint64> (MVXPageCutGuides::*cuts)() const) const;

    QPointer<MVXMainDocumentViewController> _canvas;
    std::chrono::milliseconds _pictureTimeout;
    QByteArray _outputProfile;
    // Made on demand, one per page index printed; touched on the GUI thread only.
    std::map<qsizetype, std::unique_ptr<MVXPagePrintView>> _views;
};
