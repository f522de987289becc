#include "views/MVXAutocutBar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QToolButton>

MVXAutocutBar::MVXAutocutBar(QWidget *parent) : QWidget(parent), _segments(new QButtonGroup(this))
{
    // A light grey strip, set apart from the canvas above it.
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    setPalette(shade);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    layout->addWidget(new QLabel(tr("Cutting:"), this));
    layout->addSpacing(6);
    const QString titles[segmentCount] = {tr("After Last Picture"), tr("After Each Group"),
                                          tr("Around Each Group"), tr("Custom Cut Marks"), tr("None")};
    _segments->setExclusive(true);
    for (int segment = 0; segment < segmentCount; ++segment) {
        auto *button = new QToolButton(this);
        button->setText(titles[segment]);
        button->setCheckable(true);
        button->setAutoRaise(false);
        _segments->addButton(button, segment);
        layout->addWidget(button);
    }
    layout->addStretch();
    connect(_segments, &QButtonGroup::idClicked, this, &MVXAutocutBar::segmentClicked);
}

int MVXAutocutBar::selectedSegment() const
{
    return _segments->checkedId();
}

void MVXAutocutBar::setSelectedSegment(int segment)
{
    if (QAbstractButton *button = _segments->button(segment)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: let go of it for a moment.
    if (QAbstractButton *checked = _segments->checkedButton()) {
        _segments->setExclusive(false);
        checked->setChecked(false);
        _segments->setExclusive(true);
    }
}

QAbstractButton *MVXAutocutBar::segmentButton(int segment) const
{
    return _segments->button(segment);
}
