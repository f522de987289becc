#pragma once

#include "canvas/MVXCutGuides.h"
#include "layout/geometry/MVXEdgeInsets.h"
#include "platform/store/Observation.h"
#include "scene/MVXCellOutline.h"

#include <QList>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>

class MVXCanvasNode;
class MVXCropMarksView;
class MVXDocument;
class MVXGuide;
class MVXGuideViewController;
class MVXPage;

// The cut guides of one page on roll paper: automatic ones made from the
// cells for the cutting mode, and the page's cut marks, which the user
// places, moves and deletes. The print run reads the printed extent and the
// cut positions from it. Positions are page-view y coordinates in points.
//
// It reads the document and the page from the model; the cells as their
// views show them, the page view's insets and the crop marks come from the
// inputs given at construction. Owned by the page's controller, which places
// the guides' view into its page view. GUI thread only.
class MVXPageCutGuides final
{
public:
    struct Inputs
    {
        // The page's cells as their views show them (page view coordinates).
        std::function<QList<MVXCellOutline>()> cellOutlines;
        // Where the paper lies inside the page view.
        std::function<MVXEdgeInsets()> edgeInsets;
        // The crop marks drawn around the cells; nullptr while there is none.
        std::function<const MVXCropMarksView *()> cropMarks;
    };

    // `document` may go first (the guides then show nothing).
    MVXPageCutGuides(MVXDocument *document, Inputs inputs);
    ~MVXPageCutGuides();
    MVXPageCutGuides(const MVXPageCutGuides &) = delete;
    MVXPageCutGuides &operator=(const MVXPageCutGuides &) = delete;

    // The page view the guides' view goes into; set once.
    void setPageView(MVXCanvasNode *pageView);
    // Drops the guides of the page shown before and takes `page` (nullptr:
    // none); makeGuides() then shows the page's.
    void setPage(MVXPage *page);
    // Guides for the page's cut marks, in the page view (nothing without a
    // page or a page view); hidden unless on roll paper.
    void makeGuides();
    // From now on a cut mark added to or removed from the page adds or drops its guide.
    void followCutmarks();
    // The page view's bounds or insets changed.
    void layOut();

    MVXGuideViewController *guideViewController() const { return _guideViewController.get(); }
    bool guidesHidden() const;
    void setGuidesHidden(bool hidden);

    // The automatic-cutting mode: 0 after the last group of cells, 1 after
    // every group, 2 before and after every group, 3 the user's cut marks,
    // 4 none. Changing it rebuilds the guides.
    int autocutMode() const { return _autocutMode; }
    void setAutocutMode(int mode);
    // Rebuilds the automatic guides from the cells and shows the custom ones
    // that the mode and the page's height allow.
    void update();

    // Some guide is visible.
    bool hasCutmarks() const;
    MVXGuide *guideAtPoint(const QPointF &point) const;
    // A cut mark at `position` (one undoable step); `manual`: a manual cut line.
    void addCut(double position, bool manual);
    // Deletes the guide with its cut mark (one undoable step).
    void deleteGuide(MVXGuide *guide);
    // A cut mark becomes a manual cut line or an automatic cut (one undoable
    // step, saved with the document).
    void toggleManualGuide(MVXGuide *guide);

    // --- What the print run reads
    // The cells' vertical extent on roll paper; (0, 0) on sheet paper or without cells.
    MVXExtent imageExtents() const;
    MVXExtent imageAndCutsExtents() const;
    // Ascending, each once; empty when there is none or the guides are hidden.
    QList<qint64> automaticCuttingPositions() const;
    QList<qint64> manualCuttingPositions() const;
    quint64 numberOfCutSections() const;

private:
    bool isRollPaper() const;
    bool isGridLayout() const;
    void cutmarksChanged(const store::Change &change);
    QList<const MVXGuide *> guideList() const;

    QPointer<MVXDocument> _document;
    Inputs _inputs;
    QPointer<MVXPage> _page;
    QPointer<MVXCanvasNode> _pageView;
    std::unique_ptr<MVXGuideViewController> _guideViewController;
    store::Observation _cutmarksObservation;
    int _autocutMode = 4;
};
