/*
 * Turns a zoom level into a scale factor and applies it to the canvas. Stepping, fitting, the
 * pop-up's choice and a changed paper all go through setLevel(). It settles the factor and the
 * view's transform first, then arranges the pages, shows the current one and posts the
 * notification last, so that listeners find the new state in place.
 */
#include "canvas/MVXCanvasZoom.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXPage.h"
#include "editing/MVXCanvasNotifications.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <utility>

const QList<int> &MVXCanvasZoom::levels()
{
    static const QList<int> levels{50, 75, 90, 100, 125, 150, 200, 250, 300};
    return levels;
}

std::optional<int> MVXCanvasZoom::step(int level, double fitFactor, int direction)
{
    const QList<int> &all = levels();
    if (level == 0) {
        // From fit: the first level beyond the factor in that direction.
        if (direction > 0) {
            // The list ascends, so the first match is the nearest level above. A factor of 0.93
            // leads to 100; exactly 1.0 leads to 125, as an equal level is no step.
            for (const int candidate : all)
                if (candidate / 100.0 > fitFactor)
                    return candidate;
        } else {
            // Searched from the top for the nearest level below: 0.93 leads to 90.
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (*it / 100.0 < fitFactor)
                    return *it;
        }
        return std::nullopt;
    }
    const qsizetype at = all.indexOf(level);
    const qsizetype next = at + (direction > 0 ? 1 : -1);
    // A level outside the list has index -1, which would make `next` 0 when zooming in; hence the
    // separate test of `at`.
    if (at < 0 || next < 0 || next >= all.size())
        return std::nullopt;
    return all[next];
}

double MVXCanvasZoom::fitFactor(const QSizeF &available, const QSizeF &pageViewSize, double previous)
{
    // The tighter direction decides: a page view of 380 by 565 in 800 by 600 gives min(2.0, 1.0),
    // so 1.0.
    const double factor = std::min(available.width() / (pageViewSize.width() + 20.0),
                                   available.height() / (pageViewSize.height() + 35.0));
    // A window without room (or a page without size) gives 0, a negative or
    // no number: dividing by it later would put infinities into frames.
    return std::isfinite(factor) && factor > 0.0 ? factor : previous;
}

namespace {

QSizeF paperOf(const MVXPageViewController *page)
{
    const MVXPage *model = page->page();
    return model ? model->pageSize() : QSizeF();
}

} // namespace

MVXCanvasZoom::MVXCanvasZoom(Inputs inputs)
    : _inputs(std::move(inputs)), _bar(_inputs.bar), _scrollView(_inputs.scrollView)
{
}

void MVXCanvasZoom::setLevel(int level)
{
    level = std::max(level, 0);
    _level = level;
    const MVXCanvasEnvironment &environment = *_inputs.environment;
    environment.defaults->setValue(MVXPreferencesZoomLevel, level);
    if (level != 0) {
        _factor = level / 100.0;
    } else if (const MVXPageViewController *page = _inputs.currentPage(); page && page->pageView()) {
        // The old factor is passed along as the fallback; without a current page or its view, it
        // stays untouched as well.
        _factor = fitFactor(_inputs.arrangement->availableScrollFrameSize(), page->pageView()->frame().size(), _factor);
        // Remembered before the pages are arranged below, so that followPaper() finds this paper
        // unchanged and does not fit it again.
        _fittedPaper = paperOf(page);
    }
    if (_bar) {
        QComboBox *zoom = _bar->zoomButton();
        // Keeps the combo box from reporting this change of index as if the user had chosen a
        // level.
        const QSignalBlocker blocker(zoom);
        zoom->setCurrentIndex(zoom->findData(level));
    }
    if (_scrollView) {
        _scrollView->setTransform(QTransform::fromScale(_factor, _factor));
        _scrollView->setZoomFactor(_factor);
    }
    _inputs.arrangement->arrangeDocument();
    _inputs.showCurrentPage();
    environment.notificationCenter->post(MVXDocumentViewZoomChangedNotification, _inputs.sender);
}

void MVXCanvasZoom::zoomIn()
{
    if (const std::optional<int> next = step(_level, _factor, +1))
        setLevel(*next);
}

void MVXCanvasZoom::zoomOut()
{
    if (const std::optional<int> next = step(_level, _factor, -1))
        setLevel(*next);
}

void MVXCanvasZoom::fitWindow()
{
    setLevel(0);
}

void MVXCanvasZoom::levelChosen()
{
    // Without a current entry the data is invalid and converts to 0, which fits the page.
    if (_bar)
        setLevel(_bar->zoomButton()->currentData().toInt());
}

void MVXCanvasZoom::followPaper()
{
    // The paper, not the page's frame: a page on roll paper lengthens with
    // its pictures while its paper stays.
    const MVXPageViewController *page = _level == 0 ? _inputs.currentPage() : nullptr;
    // At a fixed level `page` is null and nothing happens. While fitting, only a paper size other
    // than the one fitted last leads to a new fit.
    if (page && page->pageView() && paperOf(page) != _fittedPaper)
        setLevel(0);
}
