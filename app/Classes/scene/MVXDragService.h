#pragma once

#include <Qt>

class QDrag;

// Runs a drag that the canvas or a window starts. The application's service
// runs the platform's drag (QDrag::exec); tests install one that answers at
// once, as a drop somewhere or a cancel would. GUI thread only.
class MVXDragService
{
public:
    virtual ~MVXDragService() = default;

    // Runs `drag` offering `actions`; the action the target took, or
    // Qt::IgnoreAction when the drag was cancelled or refused.
    virtual Qt::DropAction execDrag(QDrag &drag, Qt::DropActions actions) = 0;

    // The service in use: the application's unless another was installed.
    static MVXDragService &current();
    // Installs `service` (not owned; nullptr: the application's again).
    static void setCurrent(MVXDragService *service);
};
