#pragma once

class QAction;
class QObject;

namespace platform {

class UndoManager;

// The Undo and Redo commands of an undo manager, for any window or palette
// that shows one: titled "Undo <action name>" and "Redo <action name>" (just
// "Undo"/"Redo" for a step without a name), with the standard keys
// (QKeySequence::Undo, QKeySequence::Redo), enabled exactly while the manager
// can undo or redo, and kept so on every change of the manager. Triggering
// one undoes or redoes a step. `parent` owns the action; the manager must
// outlive it or destroy it first (the action then stays disabled).
// GUI thread only.
QAction *makeUndoAction(UndoManager &undoManager, QObject *parent);
QAction *makeRedoAction(UndoManager &undoManager, QObject *parent);

} // namespace platform
