#pragma once

#include <QPoint>

#include <memory>

class QMenu;

// Shows a context menu for the canvas. The application's presenter pops the
// menu up without blocking (the menu deletes itself when it closes); tests
// install one that keeps the menu so they can read and trigger its items.
// GUI thread only.
class MVXMenuPresenter
{
public:
    virtual ~MVXMenuPresenter() = default;

    // Takes the menu over and shows it at `screenPosition`.
    virtual void presentMenu(std::unique_ptr<QMenu> menu, const QPoint &screenPosition) = 0;

    // The presenter of the application: QMenu::popup.
    static MVXMenuPresenter &standard();
};
