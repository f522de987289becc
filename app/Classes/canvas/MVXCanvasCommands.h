#pragma once

#include <QCoreApplication>

class MVXMainDocumentViewController;
class MVXWindowActions;

// The canvas's commands in its window's action registry: selecting,
// duplicating and deleting the selected cells' pictures, the cutting modes,
// the zoom and the rulers, flipping, centring and the stacking order (the
// page commands are MVXPageCommands). Each is enabled as the selection
// allows: selecting, the cutting modes and the view always; duplicating,
// deleting and flipping need a selected cell; centring needs a selected cell
// that can be moved (of a free layout), since it leaves every other cell
// where it is, and bringing forward (sending back) such a cell that is not
// yet in front of (behind) the others on its page. Edits of the selected
// cells are one undoable step each. The canvas's widget holds the actions
// too, so that their shortcuts work wherever the canvas is shown.
class MVXCanvasCommands final
{
    Q_DECLARE_TR_FUNCTIONS(MVXCanvasCommands)

public:
    MVXCanvasCommands() = delete;

    // Adds the commands of `canvas`, which is their context, to `actions`.
    static void install(MVXWindowActions &actions, MVXMainDocumentViewController &canvas);
};
