#pragma once

#include "printers/papersources/MVXMargins.h"

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class MVXCanonHandle;
class MVXPageSize;

// One way paper enters a printer (roll unit, manual feed, cassette): its
// names and type, borderless printing and cutting, its vendor id, its margins
// in several units, its page-size limits and the roll widths it takes.
// Abstract base answering nothing; read-only once built.
class MVXPaperSource
{
public:
    virtual ~MVXPaperSource() = default;

    // A paper source from a paper-source dictionary of a printer definition.
    static std::shared_ptr<MVXPaperSource> paperSourceWithDictionary(const QVariantMap &dictionary);
    // The paper source `sourceBit` of a Canon model, read through its model
    // database handle (which the source does not keep).
    static std::shared_ptr<MVXPaperSource> paperSourceWithIDContext(quint16 sourceBit, const MVXCanonHandle &handle);

    virtual QString name() const { return {}; }
    virtual QString descriptiveName() const { return {}; }
    virtual QString type() const { return {}; }
    bool isRollBased() const { return type() == u"roll"; }
    virtual bool allowsBorderless() const { return false; }
    virtual bool hasCutter() const { return false; }
    virtual quint64 paperSourceID(bool /*borderless*/) const { return 0; }
    // Page-size limits, millimetres.
    virtual QSizeF minimumPageSizeMM() const { return {}; }
    virtual QSizeF maximumPageSizeMM() const { return {}; }
    virtual QList<std::shared_ptr<MVXPageSize>> allowedRollWidths(bool /*borderless*/) const { return {}; }

    virtual MVXMargins marginMillimeters(bool /*borderless*/) const { return {}; }
    virtual MVXMargins marginInches(bool /*borderless*/) const { return {}; }
    virtual MVXMargins marginPoints(bool /*borderless*/) const { return {}; }
    virtual MVXMargins marginExtentsPoints(bool /*borderless*/) const { return {}; }
    // Margins at `resolution` (horizontal, vertical dots per inch).
    virtual MVXDotMargins marginDots(const QSize & /*resolution*/, bool /*borderless*/) const { return {}; }

    // The page fits the limits (a roll page, of unbounded height, only when
    // the maximum height is unbounded too).
    bool allowsPageSize(const MVXPageSize &size) const;
};
