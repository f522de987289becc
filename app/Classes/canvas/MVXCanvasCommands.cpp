/*
 * Registers the canvas's commands with the window's action registry and gives each a run function,
 * a rule for when it is enabled and, for the cutting modes and the rulers, a refresh function for
 * its check mark or text. The small lambdas at the top build these pieces and the list below them
 * puts them together. Flipping, centring and restacking run inside an undo group and one batch of
 * cell updates. After that, each change of the selection makes the registry validate the commands
 * again.
 */
#include "canvas/MVXCanvasCommands.h"

#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXCellOperations.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXModelUndo.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXWindowActions.h"
#include "views/overlay/MVXOverlayImages.h"

#include "platform/UndoGroup.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

#include <algorithm>

void MVXCanvasCommands::install(MVXWindowActions &actions, MVXMainDocumentViewController &canvas)
{
    // The run functions and rules are called long after install returns, so they copy these
    // pointers; a reference to a local here would dangle.
    MVXMainDocumentViewController *const c = &canvas;
    MVXCellOperations *const operations = &canvas.operations();
    const MVXCanvasSelection *const selection = &canvas.selection();
    const auto always = MVXWindowActions::Rule();
    // Each rule reads the selection once at most: linear in its size.
    const auto anySelected = [selection] { return !selection->isEmpty(); };
    const auto anyMovable = [selection] {
        const QList<MVXCell *> cells = selection->cells();
        // With nothing selected any_of gives false, so an empty selection needs no check of its
        // own.
        return std::any_of(cells.cbegin(), cells.cend(),
                           [](const MVXCell *cell) { return MVXCellOperations::isMovable(*cell); });
    };
    // A selected cell that can be moved and is not yet at that end of its page's stack.
    const auto anyMovableNotAt = [c, selection](bool (MVXCellViewController::*atEnd)() const) {
        return [c, selection, atEnd] {
            const QList<MVXCell *> cells = selection->cells();
            // One such cell is enough: with one selected picture already in front and another
            // behind it, Bring to Front stays enabled. A cell without a controller does not count.
            return std::any_of(cells.cbegin(), cells.cend(), [c, atEnd](const MVXCell *cell) {
                const MVXCellViewController *controller = c->controllerForCell(cell);
                return controller && MVXCellOperations::isMovable(*cell) && !(controller->*atEnd)();
            });
        };
    };
    // The cells' views change first; closing the batch writes them. One step
    // with whatever the edit wrote before, also where steps are not grouped
    // by event.
    const auto asOneEdit = [operations, c](void (MVXCellOperations::*edit)()) {
        return [operations, edit, c] {
            // Declared first, the group is destroyed last, when the lambda returns, so what
            // endGlobalUpdatingCells writes still falls inside the step.
            const platform::UndoGroup step(MVXModelUndo::undoManager(c->document()));
            operations->beginGlobalUpdatingCells();
            (operations->*edit)();
            operations->endGlobalUpdatingCells();
        };
    };
    QList<QAction *> added;
    // Appends the new action to the list, so added.last() is that action until the next call;
    // lines that set its icon, check mark or group must directly follow their add.
    const auto add = [&](MVXCommand command, const char *title, const QList<QKeySequence> &keys,
                         std::function<void()> run, const MVXWindowActions::Rule &enabled,
                         const char *toolTip = nullptr) {
        added << actions.add(command, tr(title), keys, c, std::move(run), enabled);
        if (toolTip)
            added.last()->setToolTip(tr(toolTip));
    };
    // The tool buttons show these pictures; the menus keep to text.
    const auto showOnButtons = [&](MVXOverlayImages::Tool tool) {
        added.last()->setIcon(MVXOverlayImages::toolIcon(tool));
        added.last()->setIconVisibleInMenu(false);
    };
    using Keys = QList<QKeySequence>;
    const auto standard = [](QKeySequence::StandardKey key) { return MVXWindowActions::standardKeys(key); };

    add(MVXCommand::SelectAll, "Select &All", standard(QKeySequence::SelectAll),
        [operations] { operations->selectAll(false); }, always);
    add(MVXCommand::SelectAllOnPage, "Select All on &Page", Keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        [operations] { operations->selectAll(true); }, always);
    add(MVXCommand::DuplicateCells, "D&uplicate", Keys{QKeySequence(Qt::CTRL | Qt::Key_D)},
        [operations] { operations->duplicateSelectedCells(); }, anySelected);
    // Backspace, and Delete with modifiers, are not among these shortcuts; MVXCanvasKeys triggers
    // the same command for them.
    add(MVXCommand::DeleteCells, "&Delete", standard(QKeySequence::Delete),
        [operations] { operations->deleteAllSelectedCells(); }, anySelected, "Delete the image from the document.");

    const char *const modes[] = {"After Last Picture", "After Each Group", "Around Each Group", "Custom Cut Marks",
                                 "None"};
    // The position in both arrays is also the mode number handed to the roll and compared with its
    // current mode: Custom Cut Marks is 3, None is 4. Inserting or reordering entries changes
    // which mode a command sets.
    const MVXCommand modeCommands[] = {MVXCommand::CutAfterLastPicture, MVXCommand::CutAfterEachGroup,
                                       MVXCommand::CutAroundEachGroup, MVXCommand::CutAtCustomMarks,
                                       MVXCommand::CutNone};
    // A QActionGroup is exclusive by default, so checking one mode unchecks the others; the
    // registry is its parent and deletes it.
    auto *cuttingModes = new QActionGroup(&actions);
    for (int mode = 0; mode < int(std::size(modes)); ++mode) {
        add(modeCommands[mode], modes[mode], {}, [c, mode] { c->roll().autocutSelection(mode); }, always);
        added.last()->setCheckable(true);
        added.last()->setActionGroup(cuttingModes);
        // Each refresh reads the mode from the roll, so the check mark also follows a mode that
        // was not set through these commands.
        actions.setRefresh(modeCommands[mode],
                           [c, mode](QAction &action) { action.setChecked(c->roll().autocutMode() == mode); });
    }

    add(MVXCommand::ZoomIn, "Zoom &In", standard(QKeySequence::ZoomIn), [c] { c->zoom().zoomIn(); }, always);
    add(MVXCommand::ZoomOut, "Zoom &Out", standard(QKeySequence::ZoomOut), [c] { c->zoom().zoomOut(); }, always);
    add(MVXCommand::ZoomToFit, "&Fit Page", Keys{QKeySequence(Qt::CTRL | Qt::Key_0)}, [c] { c->zoom().fitWindow(); },
        always);
    add(MVXCommand::ActualSize, "&Actual Size", {}, [c] { c->zoom().setLevel(100); }, always);
    add(MVXCommand::ToggleRulers, "Show Rulers", {},
        [c] {
            // Worked out before the switch, so the rulers and the stored setting get the same new
            // value.
            const bool visible = !c->rulers().isVisible();
            c->rulers().setVisible(visible);
            // New windows start the same way.
            c->environment().defaults->setValue(MVXPreferencesRulersVisible, visible);
        },
        always);
    actions.setRefresh(MVXCommand::ToggleRulers, [c](QAction &action) {
        action.setText(c->rulers().isVisible() ? tr("Hide Rulers") : tr("Show Rulers"));
    });

    add(MVXCommand::FlipHorizontally, "Flip &Horizontally", {},
        asOneEdit(&MVXCellOperations::flipSelectedCellContentsHorizontally), anySelected);
    showOnButtons(MVXOverlayImages::Tool::FlipHorizontal);
    add(MVXCommand::FlipVertically, "Flip &Vertically", {},
        asOneEdit(&MVXCellOperations::flipSelectedCellContentsVertically), anySelected);
    showOnButtons(MVXOverlayImages::Tool::FlipVertical);
    add(MVXCommand::CenterOnPage, "&Center on Page", {}, asOneEdit(&MVXCellOperations::centerSelectedCells),
        anyMovable, "Center the image cell on the page.");
    // Front and forward share one rule, back and backward the other: a single step is possible
    // just when the cell is not yet at that end.
    const auto notInFront = anyMovableNotAt(&MVXCellViewController::isInFront);
    const auto notInBack = anyMovableNotAt(&MVXCellViewController::isInBack);
    add(MVXCommand::BringToFront, "Bring to &Front", {}, asOneEdit(&MVXCellOperations::cellsToFront),
        notInFront, "Move selected images to foreground");
    add(MVXCommand::BringForward, "Bring F&orward", {}, asOneEdit(&MVXCellOperations::cellsMoveForward),
        notInFront, "Move selected images a step towards foreground");
    add(MVXCommand::SendBackward, "Send &Backward", {}, asOneEdit(&MVXCellOperations::cellsMoveBack),
        notInBack, "Move selected images a step towards background");
    add(MVXCommand::SendToBack, "Send to Bac&k", {}, asOneEdit(&MVXCellOperations::cellsToBackground),
        notInBack, "Move selected images to background");

    if (QWidget *view = canvas.view())
        view->addActions(added);
    // Every change of the selection, one per batch, validates the commands.
    QObject::connect(selection, &MVXCanvasSelection::changed, &actions, &MVXWindowActions::validate);
    // The connection reacts to later changes only; this call gives the commands their first
    // enabled state.
    actions.validate();
}
