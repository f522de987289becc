/*
 * Finds tagged text widgets below a view by a recursive walk and replaces their text with the
 * current unit label.
 */
#include "MVXUnitLabels.h"

#include "layout/geometry/MVXMeasurementUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// QTextEdit and QPlainTextEdit do not derive from each other, so each needs its own cast.
void labelWidget(QWidget *widget, const QString &unit)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(unit);
    else if (auto *field = qobject_cast<QLineEdit *>(widget))
        field->setText(unit);
    else if (auto *text = qobject_cast<QTextEdit *>(widget))
        text->setPlainText(unit);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->setPlainText(unit);
}

void walk(QWidget *view, int tag, const QString &unit)
{
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const QVariant childTag = child->property("tag");
        // A widget without the property yields an invalid variant whose toInt() is 0; without
        // isValid() it would match tag 0.
        if (childTag.isValid() && childTag.toInt() == tag)
            labelWidget(child, unit);
        // Descends whether or not the child matched.
        walk(child, tag, unit);
    }
}

} // namespace

void updateUnitsInViewsWithTag(QWidget *view, int tag)
{
    if (view)
        walk(view, tag, MVXMeasurementUtils::instance()->measurementUnit());
}
