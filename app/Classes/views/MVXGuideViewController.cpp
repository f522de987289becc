/*
 * Keeps the list of a page's guides and carries their edits to the cut marks. Edits of a bound
 * guide are written to its mark inside an undo group, and an observation of the mark's position
 * brings changes back to the guide and the view. Automatic guides have no mark, so their changes
 * stay in the guide. The view is owned here but held weakly, which is why each use checks it
 * first.
 */
#include "views/MVXGuideViewController.h"

#include "document/model/MVXModelUndo.h"
#include "platform/UndoGroup.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXPage.h"
#include "views/MVXGuide.h"
#include "views/MVXGuideView.h"

#include "platform/store/Observation.h"

#include <cmath>
#include <limits>

struct MVXGuideViewController::Entry
{
    // On the heap, so the pointers held by the observation, the view and callers survive when the
    // vector grows or shifts.
    std::unique_ptr<MVXGuide> guide;
    store::Observation position;
};

MVXGuideViewController::MVXGuideViewController(const QList<MVXCutMark *> &cutmarks)
{
    _view = new MVXGuideView(this);
    for (MVXCutMark *cutmark : cutmarks) {
        _guides.push_back(Entry{std::make_unique<MVXGuide>(cutmark), {}});
        observe(_guides.back());
    }
}

MVXGuideViewController::~MVXGuideViewController()
{
    // The observations go before the view they would update, and the view then loses its pointer
    // back here before it is deleted.
    _guides.clear();
    if (_view)
        _view->setViewController(nullptr);
    delete _view.data();
}

MVXGuideView *MVXGuideViewController::guideView() const
{
    return _view;
}

bool MVXGuideViewController::guidesHidden() const
{
    return _view && !_view->isVisible();
}

void MVXGuideViewController::setGuidesHidden(bool hidden)
{
    if (_view)
        _view->setVisible(!hidden);
}

MVXEdgeInsets MVXGuideViewController::edgeInsets() const
{
    return _view ? _view->edgeInsets() : MVXEdgeInsets{};
}

void MVXGuideViewController::setEdgeInsets(const MVXEdgeInsets &insets)
{
    if (_view)
        _view->setEdgeInsets(insets);
}

qsizetype MVXGuideViewController::guideCount() const
{
    // Hidden guides are left out here, while guides() returns them too, so the two may differ in
    // number.
    qsizetype count = 0;
    for (const Entry &entry : _guides)
        count += entry.guide->hidden ? 0 : 1;
    return count;
}

QList<MVXGuide *> MVXGuideViewController::guides() const
{
    QList<MVXGuide *> list;
    for (const Entry &entry : _guides)
        list << entry.guide.get();
    return list;
}

void MVXGuideViewController::observe(Entry &entry)
{
    MVXCutMark *cutmark = entry.guide->cutmark();
    if (!cutmark)
        return;
    MVXGuide *guide = entry.guide.get();
    // Every change of the stored position, undo and redo included, moves the
    // guide on screen and gives it the stored kind.
    entry.position = store::observe(cutmark, QStringLiteral("position"), {}, [this, guide](const store::Change &) {
        // Asked anew at each change, since the guide's pointer turns null once the mark is gone.
        const MVXCutMark *mark = guide->cutmark();
        if (!mark)
            return;
        guide->manualCutline = mark->manualCutline();
        if (_view)
            _view->moveGuideToPosition(guide, mark->snappedPosition());
    });
}

std::vector<MVXGuideViewController::Entry>::iterator MVXGuideViewController::find(const MVXGuide *guide)
{
    return std::find_if(_guides.begin(), _guides.end(), [guide](const Entry &e) { return e.guide.get() == guide; });
}

MVXGuide *MVXGuideViewController::addGuide(std::unique_ptr<MVXGuide> guide)
{
    MVXGuide *added = guide.get();
    _guides.push_back(Entry{std::move(guide), {}});
    observe(_guides.back());
    if (_view)
        _view->refreshGuide(added);
    return added;
}

void MVXGuideViewController::removeGuide(MVXGuide *guide)
{
    const auto at = find(guide);
    if (at == _guides.end())
        return;
    // Ends the observation before the mark is deleted, so it cannot call back for a guide on its
    // way out.
    at->position.reset();
    // Taken off the list first: deleting the mark announces the page's change,
    // which must not find the guide again.
    std::unique_ptr<MVXGuide> removed = std::move(at->guide);
    _guides.erase(at);
    if (_view)
        _view->refreshGuide(removed.get());
    // An automatic guide, or one whose mark has no page, just leaves the list. `removed` keeps the
    // guide alive to the end of the method; after that the caller's pointer is invalid.
    if (MVXCutMark *cutmark = removed->cutmark(); cutmark && cutmark->page()) {
        const platform::UndoGroup step(MVXModelUndo::undoManager(cutmark));
        cutmark->page()->deleteCutmark(cutmark);
    }
}

void MVXGuideViewController::forgetGuidesOfCutmarks(const QList<MVXCutMark *> &cutmarks)
{
    for (auto it = _guides.begin(); it != _guides.end();) {
        // Drops guides but leaves the marks alone. Call it while the marks exist: a guide whose
        // mark is already gone reads nullptr and stays.
        if (it->guide->cutmark() && cutmarks.contains(it->guide->cutmark())) {
            if (_view)
                _view->refreshGuide(it->guide.get());
            it = _guides.erase(it);
        } else {
            ++it;
        }
    }
}

void MVXGuideViewController::moveGuide(MVXGuide *guide, qint64 from, qint64 to)
{
    // `from` is the position before the drag. The guide's own cannot serve, because dragging has
    // already moved it to `to`.
    if (from == to || !guide)
        return;
    if (_view)
        _view->moveGuideToPosition(guide, to);
    guide->position = to;
    if (MVXCutMark *cutmark = guide->cutmark()) {
        const platform::UndoGroup step(MVXModelUndo::undoManager(cutmark));
        cutmark->setPositionValueManual(float(to), guide->manualCutline);
    }
    if (_view)
        _view->refreshGuide(guide);
}

void MVXGuideViewController::copyCutmarkToPosition(MVXCutMark *cutmark, qint64 position)
{
    if (cutmark && cutmark->page()) {
        const platform::UndoGroup step(MVXModelUndo::undoManager(cutmark));
        // Adds only the mark; no guide is made here.
        cutmark->page()->addCutMarkAtManual(float(position), cutmark->manualCutline());
    }
}

void MVXGuideViewController::setManualCutline(MVXGuide *guide, bool manual)
{
    if (!guide)
        return;
    if (MVXCutMark *cutmark = guide->cutmark()) {
        // The observation of the position gives the guide its new kind.
        const platform::UndoGroup step(MVXModelUndo::undoManager(cutmark));
        cutmark->setPositionValueManual(float(guide->position), manual);
        return;
    }
    // Without a mark there is no observation to bring the kind back, so it is set and repainted
    // directly.
    guide->manualCutline = manual;
    if (_view)
        _view->refreshGuide(guide);
}

MVXGuide *MVXGuideViewController::nearestGuideToPoint(const QPointF &point) const
{
    if (guidesHidden() || !_view)
        return nullptr;
    MVXGuide *nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const Entry &entry : _guides) {
        MVXGuide *guide = entry.guide.get();
        if (!guide->cutmark() || guide->hidden)
            continue;
        // An icon hit wins at once, in list order, even if another guide's line is nearer.
        if (_view->cutterRectForGuide(*guide).contains(point) || _view->addCutRectForGuide(*guide).contains(point))
            return guide;
        const double distance = std::abs((guide->vertical ? point.x() : point.y()) - double(guide->position));
        // The tolerance is inclusive and a tie keeps the earlier guide. With a tolerance of 4 and
        // guides at 100 and 106, a point at 104 picks 106, and one at 103 picks whichever is
        // listed first.
        if (distance <= _snapTolerance && distance < best) {
            best = distance;
            nearest = guide;
        }
    }
    return nearest;
}
