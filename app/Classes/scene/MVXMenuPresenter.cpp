/*
 * Pops menus up without blocking and leaves their deletion to Qt.
 */
#include "scene/MVXMenuPresenter.h"

#include <QMenu>

namespace {

class PopupMenuPresenter final : public MVXMenuPresenter
{
public:
    void presentMenu(std::unique_ptr<QMenu> menu, const QPoint &screenPosition) override
    {
        // popup() returns at once, so a menu still owned by the unique_ptr would be destroyed
        // while showing.
        QMenu *shown = menu.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->popup(screenPosition);
    }
};

} // namespace

MVXMenuPresenter &MVXMenuPresenter::standard()
{
    static PopupMenuPresenter presenter;
    return presenter;
}
