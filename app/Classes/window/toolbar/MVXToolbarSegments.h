#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QToolButton;

// A toolbar item of a few segments side by side, each a checkable button
// that its owner selects and enables; a click flips the clicked segment's
// selection and reports it. For a toolbar that shows text only, the item
// has a menu form: a button titled with the item's label whose menu holds
// one checkable item per segment, selected, enabled and reported alike.
// GUI thread only.
class MVXToolbarSegments final : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        QIcon icon;
        QString toolTip;
        QString menuTitle;
    };

    MVXToolbarSegments(const QString &label, const QList<Segment> &segments, QWidget *parent = nullptr);

    int segmentCount() const { return int(_buttons.size()); }
    QToolButton *segment(int index) const { return _buttons.value(index); }
    // The menu form's submenu, titled with the label, and its items.
    QMenu *menuForm() const { return _menu; }
    QAction *menuItem(int index) const { return _menuItems.value(index); }
    QToolButton *menuButton() const { return _menuButton; }

    bool isSegmentSelected(int index) const;
    // Selects (checks) both the segment and its menu item.
    void setSegmentSelected(int index, bool selected);
    void setSegmentEnabled(int index, bool enabled);
    // Shows the menu form instead of the segments.
    void setTextOnly(bool textOnly);

signals:
    // The user clicked segment `index` or chose its menu item.
    void segmentClicked(int index);

private:
    QList<QToolButton *> _buttons;
    QList<QAction *> _menuItems;
    QMenu *_menu;
    QToolButton *_menuButton;
};
