#pragma once

#include <QPushButton>
#include <QPointer>

class QAction;
class QMenu;

// A pop-up button over a menu of actions: it shows the title of the item
// selected last, the menu's first item (a fixed title) until one is. The
// menu's items come and go; a removed selected item leaves the first one
// shown. GUI thread only.
class MVXMenuPopUpButton final : public QPushButton
{
    Q_OBJECT

public:
    // The menu starts with one item, titled `firstItemTitle`.
    explicit MVXMenuPopUpButton(const QString &firstItemTitle, QWidget *parent = nullptr);

    QMenu *popUpMenu() const { return _menu; }
    QAction *firstItem() const;
    // nullptr: none (the first item shows).
    QAction *selectedItem() const { return _selected; }
    // Shows `item`, one of the menu's items, as the selected one; nullptr selects the first item.
    void selectItem(QAction *item);

private:
    void showSelected();

    QMenu *_menu;
    QPointer<QAction> _selected;
};
