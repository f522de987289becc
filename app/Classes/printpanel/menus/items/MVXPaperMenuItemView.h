#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QMenu;
class QWidgetAction;

// A media row of a menu, drawn by the application: its title at a fixed
// indent, the highlight while the pointer is over it and the selection (the
// item's checked state). It is the default widget of a QWidgetAction
// (setDefaultWidget) and finds its item through the menu it sits in; a click chooses the item as a
// standard row does: the menu closes, then the item's action runs once.
// GUI thread only.
class MVXPaperMenuItemView : public QWidget
{
    Q_OBJECT

public:
    // Row heights, regular and small.
    static constexpr int wantedHeight = 25;
    static constexpr int wantedSmallHeight = 20;

    // An empty title in the system font of 13 points.
    explicit MVXPaperMenuItemView(QWidget *parent = nullptr);

    QString title() const { return _title; }
    void setTitle(const QString &title);

    // The title's width plus the space left and right of it.
    int wantedWidth() const;
    virtual int spaceLeft() const { return 35; }
    virtual int spaceRight() const { return 15; }

    // The enclosing item: the widget action of the menu this row sits in; nullptr outside a menu.
    QWidgetAction *enclosingMenuItem() const;
    // The pointer is over the item (it is the menu's active item).
    bool isHighlighted() const;
    // The item is checked.
    bool isSelected() const;

    QSize sizeHint() const override;

protected:
    QMenu *enclosingMenu() const;
    // The title's colour in the row's state.
    virtual QColor textColor() const;
    virtual void drawBackground(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    // Taken, so the release comes to the row rather than to the menu.
    void mousePressEvent(QMouseEvent *event) override;
    // Passed on to the menu, which makes the item under the pointer its active one.
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString _title;
};
