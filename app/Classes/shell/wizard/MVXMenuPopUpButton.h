#pragma once

#include <QPushButton>
#include <QPointer>

class QAction;
class QMenu;

// A pop-up button over a menu of actions: it shows the title of the item
// selected last, the menu's first item (a fixed title) until one is. The
// menu's items come and go; a removed selected item leaves the first one
// shown. A title wider than the button is cut short with an ellipsis and
// shown whole in the tool tip. GUI thread only.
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

    // The title as drawn: text(), cut short with an ellipsis to fit the button.
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showSelected();
    // The whole title in the tool tip while the button cuts it short.
    void showWholeTitleInToolTip();
    // The width the title may take beside the menu's arrow.
    int titleWidth() const;

    QMenu *_menu;
    QPointer<QAction> _selected;
};
