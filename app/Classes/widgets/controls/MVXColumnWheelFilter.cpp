#include "widgets/controls/MVXColumnWheelFilter.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QScrollBar>
#include <QWidget>

namespace {

bool isValueControl(const QObject *object)
{
    return qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object) ||
           (qobject_cast<const QAbstractSlider *>(object) && !qobject_cast<const QScrollBar *>(object));
}

} // namespace

MVXColumnWheelFilter::MVXColumnWheelFilter(QObject *parent) : QObject(parent)
{
}

void MVXColumnWheelFilter::watch(QWidget *column)
{
    (new MVXColumnWheelFilter(column))->watchTree(column);
}

void MVXColumnWheelFilter::watchTree(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        widget->installEventFilter(this);
        // A wheel would focus such a control before it reached the filter.
        if (isValueControl(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
    }
}

bool MVXColumnWheelFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildPolished:
        // Polished, a widget is what it is made as, with its own children
        // polished before it: the first moment it can be judged whole.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watchTree(child);
        return false;
    case QEvent::Wheel:
        if (!isValueControl(watched) || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        // Ignored and filtered, the turn goes on up the parents to the column.
        event->ignore();
        return true;
    default:
        return false;
    }
}
