#pragma once

#include <QCoreApplication>
#include <QPoint>

#include <memory>

class MVXCellViewController;
class QMenu;

// The context menu of a cell, built anew for every secondary click from the
// window's own actions. The click selects the cell as a primary click does
// (a cell already selected keeps the selection and becomes the current
// cell); then the menu offers Delete, for a cell of a free layout Center on
// Page and the stacking order, and on a page that pages can be added to and
// deleted from the page commands (a new page after the current cell's,
// deleting that page, saving it as a template); for an image without an
// embedded colour profile, the assignment of an installed profile.
//
// The commands are the window's actions, enabled as its registry validates
// them; the menu shows them without owning them. A profile item changes the
// cell's image (one undo step) and holds the image weakly: a menu that
// outlives it does nothing. GUI thread only.
class MVXCellContextMenu
{
    Q_DECLARE_TR_FUNCTIONS(MVXCellContextMenu)

public:
    MVXCellContextMenu() = delete;

    // Selects `cell` as described and builds its menu.
    static std::unique_ptr<QMenu> menuForCell(MVXCellViewController &cell);
    // Builds the menu and hands it to the canvas's menu presenter.
    static void present(MVXCellViewController &cell, const QPoint &screenPosition);
};
