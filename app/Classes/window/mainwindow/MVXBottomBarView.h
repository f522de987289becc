#pragma once

#include <QWidget>

// The light grey bar under a sidebar, with a darker line along its top edge;
// it carries the sidebar's small buttons.
class MVXBottomBarView final : public QWidget
{
    Q_OBJECT

public:
    explicit MVXBottomBarView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
