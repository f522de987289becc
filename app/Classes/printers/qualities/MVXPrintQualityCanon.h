#pragma once

#include "printers/qualities/MVXPrintQuality.h"
#include "printers/qualities/MVXQualitySubtype.h"

#include <QList>

#include <algorithm>
#include <memory>

// A quality of a Canon media from the printer-media library: its resolution
// variants (the normal one first, the finest-details one second when there
// is one) and one ICC profile for every ink set.
class MVXPrintQualityCanon final : public MVXPrintQuality
{
public:
    // nullptr (and a logged broken precondition) when `subtypes` is empty.
    // Named after the first subtype's print mode: bit 1 "Draft", else 2
    // "Normal", else 4 "High"; no name for none of them.
    static std::shared_ptr<MVXPrintQualityCanon> initWithSubtypes(const QList<MVXQualitySubtype> &subtypes,
                                                                  const QUrl &iccProfile);

    QString name() const override { return _name; }
    void setName(const QString &name) { _name = name; }
    // Output resolution of the first subtype, dots per inch.
    QSizeF outputResolution() const { return _outputResolution; }
    void setOutputResolution(const QSizeF &resolution) { _outputResolution = resolution; }

    quint64 horizontalOutputResolution() const override { return quint64(std::max(0.0, _outputResolution.width())); }
    quint64 verticalOutputResolution() const override { return quint64(std::max(0.0, _outputResolution.height())); }
    bool allowsFinestDetails() const override { return _subtypes.size() > 1; }
    // The finest-details subtype when asked for and there is one, else the first.
    const MVXQualitySubtype &subtypeForDetailSetting(bool finest) const;
    QSizeF inputResolutionForDetailSetting(bool finest) const override;
    QUrl iccProfileUrlForInkSetName(const QString &) const override { return _iccProfile; }

    const QList<MVXQualitySubtype> &subtypes() const { return _subtypes; }

private:
    MVXPrintQualityCanon(const QList<MVXQualitySubtype> &subtypes, const QUrl &iccProfile);

    QList<MVXQualitySubtype> _subtypes;
    QUrl _iccProfile;
    QString _name;
    QSizeF _outputResolution;
};
