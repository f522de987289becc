#include "canvas/MVXCellContextMenu.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXMenuPresenter.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/cells/MVXCellViewDelegate.h"
#include "document/image/MVXImage.h"
#include "printing/colour/MVXColorUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include <functional>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MVXCellContextMenu", text);
}

QAction *addCommand(QMenu &menu, const char *title, const QString &command, const char *toolTip,
                    MVXCellViewController *cell, std::function<void(MVXCellViewController &)> run)
{
    QAction *action = menu.addAction(tr(title));
    action->setObjectName(command);
    action->setToolTip(tr(toolTip));
    if (cell) {
        QObject::connect(action, &QAction::triggered, action, [guard = QPointer<MVXCellViewController>(cell), run] {
            if (guard)
                run(*guard);
        });
        action->setEnabled(MVXCellContextMenu::validateCommand(command, *cell));
    }
    return action;
}

void addProfileMenu(QMenu &menu, MVXCellViewController &cell)
{
    const MVXImage *image = cell.image();
    if (!image)
        return;
    const QList<MVXColorUtils::ProfileMenuItem> items =
        MVXColorUtils::profileMenuForColorModel(image->colorModel(), image->colorProfile(), tr("None"));
    if (items.isEmpty())
        return;
    menu.addSeparator();
    QAction *holder = menu.addAction(tr("Assign Color Profile"));
    holder->setObjectName(QStringLiteral("Assign Color Profile"));
    auto *profiles = new QMenu(&menu);
    holder->setMenu(profiles);
    const QPointer<MVXCellViewController> guard(&cell);
    for (const MVXColorUtils::ProfileMenuItem &item : items) {
        if (item.isSeparator) {
            profiles->addSeparator();
            continue;
        }
        QAction *action = profiles->addAction(item.title);
        action->setObjectName(QStringLiteral("assignProfile:"));
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setData(item.url);
        const QString path = item.url.isEmpty() ? QString() : item.url.toLocalFile();
        QObject::connect(action, &QAction::triggered, action, [guard, path] {
            if (guard)
                MVXCellContextMenu::assignProfile(*guard, path);
        });
    }
}

} // namespace

std::unique_ptr<QMenu> MVXCellContextMenu::defaultMenu()
{
    auto menu = std::make_unique<QMenu>(tr("Cell"));
    menu->setToolTipsVisible(true);
    addCommand(*menu, "Delete", QStringLiteral("deleteCell:"), "Delete the image from the document.", nullptr, {});
    return menu;
}

std::unique_ptr<QMenu> MVXCellContextMenu::menuForCell(MVXCellViewController &cell)
{
    auto menu = std::make_unique<QMenu>(tr("Cell"));
    menu->setToolTipsVisible(true);
    QMenu &m = *menu;
    addCommand(m, "Delete", QStringLiteral("deleteCell:"), "Delete the image from the document.", &cell,
               &MVXCellContextMenu::deleteCell);
    if (cell.transformable()) {
        addCommand(m, "Center on Page", QStringLiteral("centerCell:"), "Center the image cell on the page.", &cell,
                   &MVXCellViewController::centerCells);
        m.addSeparator();
        addCommand(m, "Bring Forward", QStringLiteral("cellMoveForward:"),
                   "Move selected images a step towards foreground", &cell, &MVXCellViewController::cellsMoveForward);
        addCommand(m, "Bring to Front", QStringLiteral("cellToFront:"), "Move selected images to foreground", &cell,
                   &MVXCellViewController::cellsToFront);
        addCommand(m, "Send Backward", QStringLiteral("cellMoveBack:"),
                   "Move selected images a step towards background", &cell, &MVXCellViewController::cellsMoveBack);
        addCommand(m, "Send to Back", QStringLiteral("cellToBackground:"), "Move selected images to background",
                   &cell, &MVXCellViewController::cellsToBackground);
        m.addSeparator();
        if (cell.delegate()->canAddOrDeletePage()) {
            addCommand(m, "Add New Page", QStringLiteral("newPage:"), "Adds a new page after this page", &cell,
                       &MVXCellViewController::addNewPage);
            addCommand(m, "Delete Page", QStringLiteral("deletePage:"), "Delete this page", &cell,
                       &MVXCellViewController::deletePage);
            addCommand(m, "Save as Template", QStringLiteral("convertPageToTemplate:"),
                       "Saves this page as a custom layout template", &cell,
                       &MVXCellViewController::convertPageToTemplate);
        }
    }
    if (!cell.imageHasEmbeddedProfile())
        addProfileMenu(m, cell);
    return menu;
}

void MVXCellContextMenu::present(MVXCellViewController &cell, const QPoint &screenPosition)
{
    MVXMenuPresenter *presenter = cell.delegate()->environment().menuPresenter;
    (presenter ? *presenter : MVXMenuPresenter::standard()).presentMenu(menuForCell(cell), screenPosition);
}

bool MVXCellContextMenu::validateCommand(const QString &command, const MVXCellViewController &cell)
{
    if (command == QLatin1String("cellMoveForward:") || command == QLatin1String("cellToFront:"))
        return !cell.isInFront();
    if (command == QLatin1String("cellMoveBack:") || command == QLatin1String("cellToBackground:"))
        return !cell.isInBack();
    if (command == QLatin1String("deletePage:"))
        return cell.delegate()->documentPageCount() > 1;
    return true;
}

void MVXCellContextMenu::deleteCell(MVXCellViewController &cell)
{
    if (!cell.isSelected())
        cell.setSelectedKeepingExistingSelection(true, false);
    cell.delegate()->deleteSelectedCells();
}

void MVXCellContextMenu::assignProfile(MVXCellViewController &cell, const QString &path)
{
    if (MVXImage *image = cell.image())
        image->assignColorProfile(path);
}
