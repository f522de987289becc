// The layout browser's operations on the templates themselves and its option
// controls: context menus, switching templates off and on, deleting and
// renaming user templates, the options menu, the fit check boxes
// and the sliding option area.

#include "panels/layouts/MVXLayoutBrowserViewController.h"

#include "document/model/MVXDocument.h"
#include "editing/MVXWindowActions.h"
#include "layout/kinds/MVXCustomLayout.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "panels/layouts/MVXLayoutFilter.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QTimer>
#include <QVariantAnimation>

// --- Context menus

void MVXLayoutBrowserViewController::buildContextMenu()
{
    _contextMenu = new QMenu(this);
    _deleteAction = _contextMenu->addAction(tr("Delete Template"));
    _deactivateAction = _contextMenu->addAction(tr("Switch Template Off"));
    _reactivateAction = _contextMenu->addAction(tr("Switch Template On"));
    connect(_deleteAction, &QAction::triggered, this, [this] { deleteTemplate(menuTemplate()); });
    connect(_deactivateAction, &QAction::triggered, this, [this] { deactivateTemplate(menuTemplate()); });
    connect(_reactivateAction, &QAction::triggered, this, [this] { reactivateTemplate(menuTemplate()); });
    _collectionView->setContextMenu(_contextMenu);
}

QMenu *MVXLayoutBrowserViewController::contextMenuForRow(qsizetype row)
{
    MVXLayout *layout = layoutForRow(row);
    if (!layout)
        return nullptr;
    // The commands act on this template even when a reload moves another one to its row meanwhile.
    _menuLayout = layout;
    const bool user = layout->isCustomLayout();
    const bool off = !user && !_services.layouts->isLayoutActive(layout);
    _deleteAction->setVisible(user);
    _deactivateAction->setVisible(!user && !off);
    _reactivateAction->setVisible(!user && off);
    return _contextMenu;
}

MVXLayout *MVXLayoutBrowserViewController::menuTemplate() const
{
    // A template no longer among the document's templates (deleted, or the list refreshed) is gone.
    MVXLayout *layout = _menuLayout;
    return layout && _document && _document->availableLayouts().contains(layout) ? layout : nullptr;
}

QMenu *MVXLayoutBrowserViewController::collectionViewUpdateMenuForItemIndex(MVXModelledCollectionView &, QMenu *,
                                                                            qint64 index)
{
    return index < 0 ? nullptr : contextMenuForRow(index);
}

void MVXLayoutBrowserViewController::showTableMenu(QListView *table, const QPoint &position)
{
    const QModelIndex index = table->indexAt(position);
    if (QMenu *menu = index.isValid() ? contextMenuForRow(index.row()) : nullptr)
        menu->popup(table->viewport()->mapToGlobal(position));
}

// --- Switching off and on, deleting

void MVXLayoutBrowserViewController::deleteTemplate(MVXLayout *layout)
{
    if (!layout || !layout->isCustomLayout() || !_document)
        return;
    layout->deleteLayout();
    _document->refreshAvailableLayouts();
    doReload();
}

void MVXLayoutBrowserViewController::deactivateTemplate(MVXLayout *layout)
{
    if (!layout || layout->isCustomLayout())
        return;
    _services.layouts->deactivateLayout(layout);
    doReload();
}

void MVXLayoutBrowserViewController::reactivateTemplate(MVXLayout *layout)
{
    if (!layout || layout->isCustomLayout())
        return;
    MVXLayoutManager *manager = _services.layouts;
    manager->activateLayout(layout);
    if (manager->numberOfDeactivatedLayouts() == 0)
        setTemplateGroup(MVXLayoutFilter::AllSwitchedOn);
    else
        doReload();
}

// --- Renaming

bool MVXLayoutBrowserViewController::endEditing(qsizetype row, const QString &name, const QString &description)
{
    MVXLayout *layout = layoutForRow(row);
    if (!layout || !layout->isCustomLayout() || !_document)
        return false;
    auto *custom = static_cast<MVXCustomLayout *>(layout);
    if (name != custom->name()) {
        for (const MVXLayout *other : _document->availableLayouts()) {
            if (other == layout || other->name() != name)
                continue;
            platform::Alert alert;
            alert.messageText = tr("A template with this title already exists. Please change the title for this template");
            alert.buttons = {tr("OK"), tr("Cancel")};
            alert.cancelButton = 1;
            if (platform::AlertPresenter::runModal(alert) == 0) {
                // Editing goes on, from the name the template still has.
                QListView *table = presentation() == IconListPresentation ? _iconTableView : _listTableView;
                const QPersistentModelIndex index = table->model()->index(int(row), 0);
                QTimer::singleShot(0, table, [table, index] {
                    if (index.isValid())
                        table->edit(index);
                });
            }
            return false;
        }
    }
    // Only the current template is applied again, so that the section's copy
    // takes the new texts and stays marked; any other one is only stored.
    const bool wasCurrent = isCurrentTemplate(*layout);
    custom->setName(name);
    custom->setLayoutDescription(description);
    _services.layouts->saveLayout(custom);
    if (wasCurrent)
        selectLayoutAtIndex(row);
    doReload();
    return true;
}

// --- Options menu

std::unique_ptr<QMenu> MVXLayoutBrowserViewController::optionsMenu()
{
    auto menu = std::make_unique<QMenu>();
    MVXWindowActions *actions = _services.actions;
    if (QAction *save = actions ? actions->action(MVXCommand::SaveAsTemplate) : nullptr) {
        actions->validate();
        // Shown where the page cannot be saved too, disabled, so that the menu is never empty.
        save->setVisible(true);
        menu->addAction(save);
    }
    return menu;
}

// --- Fit check boxes

void MVXLayoutBrowserViewController::scaleToFitPressed(bool on)
{
    _services.defaults->setValue(MVXPreferencesLayoutScaleToFit, on);
    if (_document)
        _document->setScaleToFitValue(on);
}

void MVXLayoutBrowserViewController::rotateToFitPressed(bool on)
{
    _services.defaults->setValue(MVXPreferencesLayoutRotateToFit, on);
    if (_document)
        _document->setRotateToFitValue(on);
}

// --- Option area

void MVXLayoutBrowserViewController::showHideOptions()
{
    // A slide under way ends where it was going; the next one starts from there.
    if (_optionsAnimation->state() == QAbstractAnimation::Running)
        _optionsAnimation->setCurrentTime(_optionsAnimation->duration());
    const int from = _optionsView->maximumHeight() > 0 ? optionAreaHeight : 0;
    _optionsAnimation->setStartValue(from);
    _optionsAnimation->setEndValue(optionAreaHeight - from);
    _optionsAnimation->start();
}
