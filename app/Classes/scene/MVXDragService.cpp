/*
 * Hands out the installed drag service, or a built-in one that runs the platform drag while none
 * is installed.
 */
#include "scene/MVXDragService.h"

#include <QDrag>

namespace {

class PlatformDragService final : public MVXDragService
{
public:
    Qt::DropAction execDrag(QDrag &drag, Qt::DropActions actions) override { return drag.exec(actions); }
};

MVXDragService *installedService = nullptr;

} // namespace

MVXDragService &MVXDragService::current()
{
    // Built on the first call and kept afterwards, so returned references stay valid.
    static PlatformDragService platform;
    return installedService ? *installedService : platform;
}

void MVXDragService::setCurrent(MVXDragService *service)
{
    installedService = service;
}
