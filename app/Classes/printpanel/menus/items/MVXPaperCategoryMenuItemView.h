#pragma once

#include "printpanel/menus/items/MVXPaperMenuItemView.h"

#include <QImage>

// A heading row over a group of media: its title in bold over the picture
// "media-manager-bg1", the same in every state. A click on it chooses
// nothing and leaves the menu open. GUI thread only.
class MVXPaperCategoryMenuItemView final : public MVXPaperMenuItemView
{
    Q_OBJECT

public:
    explicit MVXPaperCategoryMenuItemView(QWidget *parent = nullptr);

    int spaceLeft() const override { return 15; }

protected:
    QColor textColor() const override;
    void drawBackground(QPainter &painter) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage _background;
};
