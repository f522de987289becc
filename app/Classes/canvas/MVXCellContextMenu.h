#pragma once

#include <QPoint>
#include <QString>

#include <memory>

class MVXCellViewController;
class QMenu;

// The context menu of a cell, built anew for every secondary click: delete,
// centre, stacking order and page commands, and for an image without an
// embedded colour profile the assignment of an installed profile.
//
// Each item's object name is the command it sends ("deleteCell:",
// "cellToFront:", ...). The commands go to the cell view controller or its
// page; the profile assignment changes the cell's image directly (one undo
// step). The actions hold the controller weakly: a menu that outlives its
// cell does nothing. GUI thread only.
class MVXCellContextMenu
{
public:
    // A new menu titled "Cell" with "Delete" only.
    static std::unique_ptr<QMenu> defaultMenu();
    // The whole menu for `cell`, each item enabled as validateCommand() says.
    static std::unique_ptr<QMenu> menuForCell(MVXCellViewController &cell);
    // Builds the menu and hands it to the canvas's menu presenter.
    static void present(MVXCellViewController &cell, const QPoint &screenPosition);

    // Whether the item sending `command` can act now: the forward commands
    // not on the front cell, the backward ones not on the back one, page
    // deletion only with more than one page; anything else yes.
    static bool validateCommand(const QString &command, const MVXCellViewController &cell);

    // "deleteCell:": the clicked cell is what the user means, so a cell that
    // is not selected becomes the only selected one first; then the page
    // removes the pictures of its selected cells.
    static void deleteCell(MVXCellViewController &cell);
    // "assignProfile:": the profile file at `path` (empty: "None") becomes
    // the image's assigned profile; the one already assigned changes nothing.
    static void assignProfile(MVXCellViewController &cell, const QString &path);
};
