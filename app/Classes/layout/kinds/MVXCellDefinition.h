#pragma once

#include "MOGenerated/MVXCellDefinition.h"

#include "platform/Error.h"

#include <QVariantMap>

// One cell slot of a layout template: a rectangle (x, y, width, height, in
// points from the top-left corner), a rotation in degrees and the index of
// the image that fills it. Pack and custom layouts hold their slots as cell
// definitions; they travel in layout dictionaries as cell-definition
// dictionaries, one number per attribute name.
class MVXCellDefinition : public gen::MVXCellDefinition
{
public:
    using gen::MVXCellDefinition::MVXCellDefinition;

    // A new definition in `moc` holding the dictionary's values; the caller
    // sets its layout. The dictionary comes from templates, i.e. from outside:
    // keys that name no attribute are logged and ignored, a value that is not
    // a number of the attribute's kind (or not finite) fails the whole
    // dictionary and nothing is inserted. Attributes the dictionary leaves out
    // keep the schema's defaults. Without a context (or with one of another
    // model): platform::ArgumentError.
    static platform::Result<MVXCellDefinition *> insertInManagedObjectContextWithValues(
        store::ManagedObjectContext *moc, const QVariantMap &values);

    // The cell-definition dictionary: every attribute under its name.
    QVariantMap values() const;
    // The stored values in the order of their names sorted case-insensitively
    // (contentMode, height, imageIndex, resolution, rotation, width, x, y),
    // joined with "-": "0-100-2-300-0-150-10-20". Null for a fault.
    QString fingerprint() const;
};
