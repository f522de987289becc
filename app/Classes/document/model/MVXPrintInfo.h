#pragma once

#include "MOGenerated/MVXPrintInfo.h"

#include <QSizeF>

// The print settings of a document: printer, media, paper source, quality,
// page size, copies and range, borderless and finest-detail flags, rendering
// intent, black-point compensation, automatic cutting and crop marks.
//
// Observers of "pageSize" are told when "pageWidth" or "pageHeight" changes,
// observers of "margins" (which has no value: the printing margins follow
// from the printer) when "printerName", "printSource" or "printBorderless" does.
class MVXPrintInfo : public gen::MVXPrintInfo
{
public:
    using gen::MVXPrintInfo::MVXPrintInfo;

    inline static const QString pageSizeKey = QStringLiteral("pageSize");
    inline static const QString marginsKey = QStringLiteral("margins");

    // (pageWidth, pageHeight) in points; an infinite height is roll paper.
    QSizeF pageSize() const;
    // Stores width and height in single precision as one undoable step
    // ("Page Size") with one announcement of "pageSize". A size that is
    // already stored (in single precision) changes nothing and registers nothing.
    void setPageSize(const QSizeF &size);
    // From insertion or loading until the object turns into a fault.
    bool isValid() const { return _isValid; }
    // "595.2756-841.8898": width and height as stored; null for a fault.
    QString fingerprint() const;

    // The rendering intent pictures are printed with, numbered as Core
    // Graphics numbers them (1 absolute colorimetric, 2 relative colorimetric,
    // 3 perceptual, 4 saturation): the stored one, or perceptual for 0 (the
    // default) and for values that name no intent.
    int effectiveRenderingIntent() const;
    // Whether pictures are printed with black-point compensation: always for
    // perceptual and never for absolute colorimetric, as the print settings
    // show them; for the other intents the intent's bit of blackPointFlags.
    bool effectiveBlackPointCompensation() const;

    QStringList keyPathsForValuesAffectingValueForKey(const QString &key) const override;

protected:
    void awakeFromInsert() override { _isValid = true; }
    void awakeFromFetch() override { _isValid = true; }
    void awakeFromResurrection() override { _isValid = true; }
    void willTurnIntoFault() override { _isValid = false; }
    std::optional<QVariant> derivedValueForKey(const QString &key) const override;

private:
    bool _isValid = false;
};
