#pragma once

#include "views/MVXLayoutPlaceholder.h"

#include <QList>
#include <QPointF>

#include <optional>

class QAction;

// What the page view asks of its page view controller: the page view decides
// nothing about the model, every decision goes here. Not owned by the view.
// GUI thread only, except the two decoration calls (see MVXPageView::prepareView).
class MVXPageViewDelegate
{
public:
    virtual ~MVXPageViewDelegate() = default;

    // The page's layout places cells freely (pages can be added and removed).
    virtual bool transformable() const = 0;
    // The user may place cut marks on this page.
    virtual bool allowsCustomCutmarks() const = 0;
    // The page is roll paper.
    virtual bool isRollWare() const = 0;
    // Whether a cut mark exists at `point` (page-view coordinates).
    virtual bool hasGuideAtPoint(const QPointF &point) const = 0;
    virtual bool allowsAutomaticCutting() const = 0;
    virtual QList<MVXLayoutPlaceholder> layoutCells() const = 0;

    // Menu commands. The page's commands (adding a page after it, deleting
    // it, saving it as a template): the window's actions, made to act on
    // this page and validated; not owned by the caller.
    virtual QList<QAction *> pageCommands() = 0;
    // A cut across the page at `position` (page-view y, the top inset included).
    virtual void cutPageAt(double position, bool manual) = 0;
    // The cut mark at `point` (page-view coordinates) goes, or changes kind.
    virtual void deleteGuideAtPoint(const QPointF &point) = 0;
    virtual void toggleManualGuideAtPoint(const QPointF &point) = 0;

    // Mouse.
    virtual void deselectAllCellsInDocument() = 0;
    virtual void activatePage() = 0;

    // Clean drawing around a print or preview rendering: hides the editing
    // furniture and answers what to restore; nullopt when the delegate keeps
    // nothing to hide.
    virtual std::optional<bool> hideDecorationsAndGuides() = 0;
    virtual void showDecorationsAndGuides(bool guidesWereHidden) = 0;
};
