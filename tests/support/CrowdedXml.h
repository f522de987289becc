#pragma once

#include <QByteArray>

// An empty element `name` with `count` attributes of distinct names: what
// makes Qt's XML reader slow (its time grows with the square of the count).
inline QByteArray crowdedElement(const QByteArray &name, int count)
{
    QByteArray tag = "<" + name;
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=\"v\"";
    return tag + "/>";
}
