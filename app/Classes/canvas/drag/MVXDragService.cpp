/*
 * Runs drags through QDrag::exec unless another service is installed; that service is never
 * deleted here, and nullptr brings the platform one back.
 */
#include "canvas/drag/MVXDragService.h"

#include <QDrag>

namespace {

class PlatformDragService final : public MVXDragService
{
public:
    Qt::DropAction execDrag(QDrag &drag, Qt::DropActions actions) override { return drag.exec(actions); }
};

MVXDragService *installed = nullptr;

} // namespace

MVXDragService &MVXDragService::current()
{
    static PlatformDragService platform;
    return installed ? *installed : platform;
}

void MVXDragService::setCurrent(MVXDragService *service)
{
    installed = service;
}
