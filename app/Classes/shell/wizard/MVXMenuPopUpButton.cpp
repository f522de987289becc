/*
 * Draws a push button titled after the menu item chosen last. A choice made in the menu or by a
 * caller goes through selectItem to showSelected, which sets the text and the tool tip. text()
 * keeps the whole title; shortening happens only for drawing.
 */
#include "shell/wizard/MVXMenuPopUpButton.h"

#include "platform/MenuTitle.h"

#include <QMenu>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

// What a title shows: its doubled "&" as one.
QString visibleTitle(const QString &title)
{
    // "Black && White" becomes "Black & White".
    QString visible = title;
    return visible.replace(QLatin1String("&&"), QLatin1String("&"));
}

} // namespace

MVXMenuPopUpButton::MVXMenuPopUpButton(const QString &firstItemTitle, QWidget *parent)
    : QPushButton(parent), _menu(new QMenu(this))
{
    // Disabled, so the user cannot choose it; selectItem(nullptr) is the way back to it.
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
    // A deleted action leaves _selected null, and one removed but still alive fails contains();
    // both lead to the first item.
    QAction *shown = _selected && _menu->actions().contains(_selected.data()) ? _selected.data() : firstItem();
    setText(shown ? shown->text() : QString());
    showWholeTitleInToolTip();
}

int MVXMenuPopUpButton::titleWidth() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int arrow = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    // Contents 100 wide with an arrow of 12 leave 88; a button narrower than its arrow gives 0.
    return std::max(0, contents.width() - arrow);
}

QString MVXMenuPopUpButton::shownTitle() const
{
    // Shortening the undoubled text counts each "&" once and cannot split a doubled pair.
    const QString visible = visibleTitle(text());
    return platform::menuTitleForText(fontMetrics().elidedText(visible, Qt::ElideRight, titleWidth()));
}

void MVXMenuPopUpButton::showWholeTitleInToolTip()
{
    const QString visible = visibleTitle(text());
    setToolTip(fontMetrics().horizontalAdvance(visible) > titleWidth() ? visible : QString());
}

void MVXMenuPopUpButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // A new width can change whether the title fits.
    showWholeTitleInToolTip();
}

void MVXMenuPopUpButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownTitle();
    painter.drawControl(QStyle::CE_PushButton, option);
}
