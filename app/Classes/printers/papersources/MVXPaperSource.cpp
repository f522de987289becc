/*
 * Picks the concrete paper source for a definition dictionary or a Canon source bit, and holds the
 * page-size test both share. The test asks the virtual limits, so each subclass sets the range
 * through what it returns.
 */
#include "MVXPaperSource.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXPaperSourceCanon.h"
#include "printers/papersources/MVXPaperSourceEpson.h"

std::shared_ptr<MVXPaperSource> MVXPaperSource::paperSourceWithDictionary(const QVariantMap &dictionary)
{
    return std::make_shared<MVXPaperSourceEpson>(dictionary);
}

std::shared_ptr<MVXPaperSource> MVXPaperSource::paperSourceWithIDContext(quint16 sourceBit,
                                                                         const MVXCanonHandle &handle)
{
    return std::make_shared<MVXPaperSourceCanon>(sourceBit, handle);
}

bool MVXPaperSource::allowsPageSize(const MVXPageSize &size) const
{
    const QSizeF mm = size.sizeInMillimeters();
    const QSizeF minimum = minimumPageSizeMM();
    const QSizeF maximum = maximumPageSizeMM();
    // Both ends are inclusive. Width and height are compared as given; a page that would fit only
    // when turned is refused.
    return minimum.width() <= mm.width() && mm.width() <= maximum.width() && minimum.height() <= mm.height() &&
           mm.height() <= maximum.height();
}
