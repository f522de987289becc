/*
 * Turns an item into log text: its represented object, or "(null)" when that variant is invalid,
 * then its rectangle.
 */
#include "MVXBinItem.h"

QString MVXBinItem::description() const
{
    const QString object = _representedObject.isValid() ? _representedObject.toString()
                                                         : QStringLiteral("(null)");
    // Both texts go in with one call, so a "%1" inside the object's own text is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2").arg(object, mvxRectDescription(_rect));
}

QString mvxRectDescription(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}
