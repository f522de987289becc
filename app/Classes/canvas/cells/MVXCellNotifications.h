#pragma once

#include <QString>

// Selection of cells. Object: the document. User info: "cellViewController"
// (the cell view controller, as a QObject pointer) and MVXWasClickedByUser
// (bool). Posted synchronously.
inline const QString MVXCellSelectedNotification = QStringLiteral("MVXCellSelectedNotification");
inline const QString MVXCellDeselectedNotification = QStringLiteral("MVXCellDeselectedNotification");
inline const QString MVXWasClickedByUser = QStringLiteral("MVXWasClickedByUser");
inline const QString MVXCellViewControllerKey = QStringLiteral("cellViewController");
// A cell started or stopped being dragged by the mouse. Object: the
// document; user info "cellViewController".
inline const QString MVXCellStartedMovingNotification = QStringLiteral("MVXCellStartedMovingNotification");
inline const QString MVXCellStoppedMovingNotification = QStringLiteral("MVXCellStoppedMovingNotification");
// An operation on selected cells changed this cell. Object: the cell view
// controller; no user info. Posted synchronously.
inline const QString MVXCellUpdated = QStringLiteral("MVXCellUpdated");
// The screen switched between plain and soft-proofed colours. Any sender.
inline const QString MVXSoftProofChangeNotification = QStringLiteral("MVXSoftProofChangeNotification");
