/*
 * Builds the menu for a secondary click on a cell and hands it to a presenter. The order matters:
 * the click settles the selection, then the current page, and only then are the window's actions
 * validated and placed in the menu. The profile submenu differs in having actions of its own,
 * whose handlers write straight to the image.
 */
#include "canvas/MVXCellContextMenu.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "scene/MVXMenuPresenter.h"
#include "canvas/cells/MVXCellCanvas.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/cells/MVXCellViewDelegate.h"
#include "document/image/MVXImage.h"
#include "editing/MVXWindowActions.h"
#include "printing/colour/MVXColorUtils.h"

#include "platform/MenuTitle.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <initializer_list>

namespace {

// An empty profile list adds nothing, not even the separator.
void addProfileMenu(QMenu &menu, MVXImage &image)
{
    const QList<MVXColorUtils::ProfileMenuItem> items = MVXColorUtils::profileMenuForColorModel(
        image.colorModel(), image.colorProfile(), MVXCellContextMenu::tr("None"));
    if (items.isEmpty())
        return;
    menu.addSeparator();
    QAction *holder = menu.addAction(MVXCellContextMenu::tr("Assign Color Profile"));
    // QAction::setMenu takes no ownership, so the submenu is parented to the menu and goes with
    // it.
    auto *profiles = new QMenu(&menu);
    holder->setMenu(profiles);
    const QPointer<MVXImage> guard(&image);
    for (const MVXColorUtils::ProfileMenuItem &item : items) {
        if (item.isSeparator) {
            profiles->addSeparator();
            continue;
        }
        QAction *action = profiles->addAction(platform::menuTitleForText(item.title));
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setData(item.url);
        // The file chosen becomes the image's assigned profile; "None" clears it.
        const QString path = item.url.isEmpty() ? QString() : item.url.toLocalFile();
        // The path is captured by value because the item list is gone by the time the user
        // chooses.
        QObject::connect(action, &QAction::triggered, action, [guard, path] {
            if (guard)
                guard->assignColorProfile(path);
        });
    }
}

} // namespace

std::unique_ptr<QMenu> MVXCellContextMenu::menuForCell(MVXCellViewController &cell)
{
    // The clicked cell is what the user means.
    if (cell.isSelected())
        cell.setSelectedWasClicked(true, true);
    else
        cell.setSelectedKeepingExistingSelection(true, false);
    // The page commands act on the current page: the clicked cell's page becomes it.
    const bool pageCommands = cell.transformable() && cell.delegate()->canvas().canAddOrDeletePage();
    if (pageCommands)
        cell.delegate()->canvas().activatePage();
    MVXWindowActions &actions = *cell.delegate()->canvas().environment().actions;
    // Validated after the selection and page changes above, so the actions' states are worked out
    // for the clicked cell.
    actions.validate();

    auto menu = std::make_unique<QMenu>(tr("Cell"));
    menu->setToolTipsVisible(true);
    // QMenu::addAction does not take over an existing action, so the window's actions survive the
    // menu's deletion.
    const auto show = [&](std::initializer_list<MVXCommand> commands) {
        for (const MVXCommand command : commands)
            menu->addAction(actions.action(command));
    };
    show({MVXCommand::DeleteCells});
    if (cell.transformable()) {
        show({MVXCommand::CenterOnPage});
        menu->addSeparator();
        show({MVXCommand::BringForward, MVXCommand::BringToFront, MVXCommand::SendBackward, MVXCommand::SendToBack});
        menu->addSeparator();
        // Without page commands the separator above may end the menu or meet the profile menu's
        // own; QMenu by default hides or merges such separators.
        if (pageCommands)
            show({MVXCommand::AddPage, MVXCommand::DeletePage, MVXCommand::SaveAsTemplate});
    }
    if (MVXImage *image = cell.image(); image && !cell.imageHasEmbeddedProfile())
        addProfileMenu(*menu, *image);
    return menu;
}

void MVXCellContextMenu::present(MVXCellViewController &cell, const QPoint &screenPosition)
{
    // A canvas without a presenter of its own falls back to the standard one.
    MVXMenuPresenter *presenter = cell.delegate()->canvas().environment().menuPresenter;
    (presenter ? *presenter : MVXMenuPresenter::standard()).presentMenu(menuForCell(cell), screenPosition);
}
