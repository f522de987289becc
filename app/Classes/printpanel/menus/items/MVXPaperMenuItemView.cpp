/*
 * Draws a menu row as a widget and lets it act like a standard one. The row keeps only its title;
 * highlight and selection are read from the enclosing menu and its widget action at each painting,
 * so there is no copy of that state to keep in step. A release looks up the menu and the item
 * again before it acts on them.
 */
#include "MVXPaperMenuItemView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

MVXPaperMenuItemView::MVXPaperMenuItemView(QWidget *parent) : QWidget(parent)
{
    QFont system = font();
    system.setPointSize(13);
    setFont(system);
    setMouseTracking(true);
}

void MVXPaperMenuItemView::setTitle(const QString &title)
{
    _title = title;
    // The title decides the width in the size hint, so the layout has to be told, not just the
    // painting.
    updateGeometry();
    update();
}

int MVXPaperMenuItemView::wantedWidth() const
{
    return fontMetrics().horizontalAdvance(_title) + spaceLeft() + spaceRight();
}

QSize MVXPaperMenuItemView::sizeHint() const
{
    return QSize(wantedWidth(), wantedHeight);
}

QMenu *MVXPaperMenuItemView::enclosingMenu() const
{
    // Only a direct QMenu parent counts; a row wrapped in another widget finds no menu and
    // therefore no item.
    return qobject_cast<QMenu *>(parentWidget());
}

QWidgetAction *MVXPaperMenuItemView::enclosingMenuItem() const
{
    const QMenu *menu = enclosingMenu();
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        auto *item = qobject_cast<QWidgetAction *>(action);
        if (item && item->defaultWidget() == this)
            return item;
    }
    return nullptr;
}

bool MVXPaperMenuItemView::isHighlighted() const
{
    const QMenu *menu = enclosingMenu();
    QWidgetAction *item = enclosingMenuItem();
    // An item is found only through a menu, so menu is not null once item is set.
    return item && menu->activeAction() == item;
}

bool MVXPaperMenuItemView::isSelected() const
{
    const QWidgetAction *item = enclosingMenuItem();
    return item && item->isChecked();
}

QColor MVXPaperMenuItemView::textColor() const
{
    if (isSelected() || isHighlighted())
        return palette().color(QPalette::HighlightedText);
    return palette().color(QPalette::ButtonText);
}

void MVXPaperMenuItemView::drawBackground(QPainter &painter)
{
    QColor fill = palette().color(QPalette::Window);
    // Selection wins over the highlight, so a checked row keeps its fill when the pointer comes
    // over it.
    if (isSelected())
        fill = palette().color(QPalette::Highlight);
    else if (isHighlighted())
        fill = QColor(Qt::lightGray);
    painter.fillRect(rect(), fill);
}

void MVXPaperMenuItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBackground(painter);
    painter.setFont(font());
    painter.setPen(textColor());
    const QFontMetrics metrics = fontMetrics();
    const int textHeight = metrics.height();
    const QRect text(spaceLeft(), (height() - textHeight) / 2, metrics.horizontalAdvance(_title), textHeight);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _title);
}

void MVXPaperMenuItemView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void MVXPaperMenuItemView::mouseMoveEvent(QMouseEvent *event)
{
    // The highlight follows the menu's active item, which may change with this move. The repaint
    // is only scheduled here and happens after the menu has seen the event.
    update();
    event->ignore();
}

void MVXPaperMenuItemView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    QMenu *menu = enclosingMenu();
    QWidgetAction *item = enclosingMenuItem();
    // A disabled item leaves the menu open and triggers nothing, yet the release has been accepted
    // and goes no further.
    if (!menu || !item || !item->isEnabled())
        return;
    // The menu goes first, as after a click on a standard row; then the item acts.
    menu->close();
    item->trigger();
}
