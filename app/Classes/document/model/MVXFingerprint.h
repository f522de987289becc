#pragma once

#include <QString>
#include <QVariant>

namespace store {
class ManagedObject;
}

// The text that identifies a template: stored values joined with "-".
// Switched-off templates are kept in the user defaults by this text, so every
// fingerprint must write values alike: numbers in their decimal text form
// (single-precision values with at most seven significant digits, "inf" for
// infinity), Booleans as 1 or 0, strings as they are, no value as nothing.
class MVXFingerprint
{
public:
    static QString textForValue(const QVariant &value);
    static QString join(const QVariantList &values);
    // Every attribute of the object, inherited ones included, in the
    // case-insensitive order of their names; empty for a fault.
    static QString ofAttributes(const store::ManagedObject &object);
};
