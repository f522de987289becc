#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <memory>
#include <vector>

class MVXCutMark;
class MVXGuide;
class MVXGuideView;

// The cut guides of one page, kept in step with the page's cut marks, and
// the edits the user makes with them: moving a guide moves its cut mark,
// dragging it off the paper deletes it, dragging from its add button copies
// it. Each edit is one undoable step of the document; undo and redo move the
// guides back through the observation of the cut marks' positions.
//
// Guide order is the order of addition. The controller owns its guides and
// its view (the page view controller places the view into the page view);
// the view goes with the controller. GUI thread only.
class MVXGuideViewController : public QObject
{
    Q_OBJECT

public:
    // Guides for `cutmarks`, in their order.
    explicit MVXGuideViewController(const QList<MVXCutMark *> &cutmarks);
    ~MVXGuideViewController() override;

    MVXGuideView *guideView() const;
    bool guidesHidden() const;
    void setGuidesHidden(bool hidden);
    // Where the paper lies inside the view (the page view's insets).
    MVXEdgeInsets edgeInsets() const;
    void setEdgeInsets(const MVXEdgeInsets &insets);

    // Number of guides that are not hidden.
    qsizetype guideCount() const;
    QList<MVXGuide *> guides() const;
    // Appends `guide` and draws it; answers it.
    MVXGuide *addGuide(std::unique_ptr<MVXGuide> guide);
    // Removes the guide, deleting its cut mark from the page (one undoable step).
    void removeGuide(MVXGuide *guide);
    // Drops the guides of cut marks that left their page (an undo, a
    // deletion elsewhere) without touching the model.
    void forgetGuidesOfCutmarks(const QList<MVXCutMark *> &cutmarks);
    // Moves the guide and stores the new position in its cut mark, keeping
    // the kind (one undoable step). Equal positions do nothing.
    void moveGuide(MVXGuide *guide, qint64 from, qint64 to);
    // The cut mark's page gets a new cut mark of the same kind at `position`
    // (one undoable step); the page's controller adds its guide.
    void copyCutmarkToPosition(MVXCutMark *cutmark, qint64 position);
    // Makes the guide's cut mark a manual cut line or an automatic cut (one
    // undoable step); a guide without a cut mark just changes its flag.
    void setManualCutline(MVXGuide *guide, bool manual);

    // The guide under `point` (view coordinates): one whose icon holds the
    // point, else the nearest within the snap tolerance (the first of equal
    // distances); nullptr when none or when the guides are hidden.
    MVXGuide *nearestGuideToPoint(const QPointF &point) const;

    double snapTolerance() const { return _snapTolerance; }
    void setSnapTolerance(double tolerance) { _snapTolerance = tolerance; }

private:
    struct Entry;
    void observe(Entry &entry);
    std::vector<Entry>::iterator find(const MVXGuide *guide);

    std::vector<Entry> _guides;
    QPointer<MVXGuideView> _view;
    double _snapTolerance = 6.0;
};
