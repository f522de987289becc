#pragma once

class QAction;
class QMenu;

// Removes every item of `menu` but the first, which stays the same action
// (title, state, data). Answers that first item; nullptr for an empty menu,
// which stays empty. The removed actions are deleted when `menu` owns them.
QAction *removeAllButFirstItem(QMenu &menu);
