#include "shell/wizard/MVXMenuPopUpButton.h"

#include <QMenu>

MVXMenuPopUpButton::MVXMenuPopUpButton(const QString &firstItemTitle, QWidget *parent)
    : QPushButton(parent), _menu(new QMenu(this))
{
    _menu->addAction(firstItemTitle)->setEnabled(false);
    setMenu(_menu);
    connect(_menu, &QMenu::triggered, this, &MVXMenuPopUpButton::selectItem);
    showSelected();
}

QAction *MVXMenuPopUpButton::firstItem() const
{
    const QList<QAction *> items = _menu->actions();
    return items.isEmpty() ? nullptr : items.first();
}

void MVXMenuPopUpButton::selectItem(QAction *item)
{
    _selected = item == firstItem() ? nullptr : item;
    showSelected();
}

void MVXMenuPopUpButton::showSelected()
{
    QAction *shown = _selected && _menu->actions().contains(_selected.data()) ? _selected.data() : firstItem();
    setText(shown ? shown->text() : QString());
}
