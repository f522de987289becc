#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QVariant>

// XML property lists, the format of the package lists on the server and on
// disk. Values map to dictionaries (QVariantMap), arrays (QVariantList),
// strings, integers (qlonglong), reals (double), booleans, dates (QDateTime,
// UTC) and data (QByteArray). Input from the server is bounded: a size cap,
// a nesting cap, an attribute cap per element, and no entity declarations.
class MVXPropertyList
{
public:
    static platform::Result<QVariant> read(const QByteArray &xml);
    // A value of another type than those above is written as its text.
    static QByteArray write(const QVariant &value);
};
