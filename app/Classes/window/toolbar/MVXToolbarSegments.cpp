/*
 * Builds a row with one checkable button per segment and a hidden menu button whose menu repeats
 * the segments as checkable items. A segment's button and menu item share one index, and both
 * report through segmentClicked with it. The setters write to both forms, while the selection is
 * read back from the button alone.
 */
#include "window/toolbar/MVXToolbarSegments.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

MVXToolbarSegments::MVXToolbarSegments(const QString &label, const QList<Segment> &segments, QWidget *parent)
    : QWidget(parent), _menu(new QMenu(label, this)), _menuButton(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (qsizetype index = 0; index < segments.size(); ++index) {
        const Segment &segment = segments[index];
        auto *button = new QToolButton(this);
        button->setIcon(segment.icon);
        button->setToolTip(segment.toolTip);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // A click flips only this button; its menu item follows once the owner calls
        // setSegmentSelected. Setting the check state emits neither clicked nor triggered, so the
        // owner can do that from its segmentClicked handler without a loop.
        connect(button, &QToolButton::clicked, this, [this, index] { emit segmentClicked(int(index)); });
        row->addWidget(button);
        _buttons << button;

        QAction *item = _menu->addAction(segment.menuTitle);
        item->setToolTip(segment.toolTip);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, index] { emit segmentClicked(int(index)); });
        _menuItems << item;
    }
    _menuButton->setText(label);
    _menuButton->setMenu(_menu);
    _menuButton->setPopupMode(QToolButton::InstantPopup);
    _menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    _menuButton->hide();
    row->addWidget(_menuButton);
}

bool MVXToolbarSegments::isSegmentSelected(int index) const
{
    const QToolButton *button = segment(index);
    return button && button->isChecked();
}

void MVXToolbarSegments::setSegmentSelected(int index, bool selected)
{
    // An index out of range yields a null pointer from QList::value and is ignored.
    if (QToolButton *button = segment(index))
        button->setChecked(selected);
    if (QAction *item = menuItem(index))
        item->setChecked(selected);
}

void MVXToolbarSegments::setSegmentEnabled(int index, bool enabled)
{
    if (QToolButton *button = segment(index))
        button->setEnabled(enabled);
    if (QAction *item = menuItem(index))
        item->setEnabled(enabled);
}

void MVXToolbarSegments::setTextOnly(bool textOnly)
{
    for (QToolButton *button : std::as_const(_buttons))
        button->setVisible(!textOnly);
    _menuButton->setVisible(textOnly);
}
