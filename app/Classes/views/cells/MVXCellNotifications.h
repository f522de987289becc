#pragma once

#include <QString>

// A cell started or stopped being dragged by the mouse. Object: the
// document; user info "cellViewController" (the cell view controller, as a
// QObject pointer). Posted synchronously.
inline const QString MVXCellViewControllerKey = QStringLiteral("cellViewController");
inline const QString MVXCellStartedMovingNotification = QStringLiteral("MVXCellStartedMovingNotification");
inline const QString MVXCellStoppedMovingNotification = QStringLiteral("MVXCellStoppedMovingNotification");
// An operation on selected cells changed how this cell shows (its model cell
// hears when the batch of edits closes). Object: the model cell; no user
// info. Posted synchronously.
inline const QString MVXCellUpdated = QStringLiteral("MVXCellUpdated");
// The screen switched between plain and soft-proofed colours. Any sender.
inline const QString MVXSoftProofChangeNotification = QStringLiteral("MVXSoftProofChangeNotification");
