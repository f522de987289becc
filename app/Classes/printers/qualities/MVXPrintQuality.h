#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QUrl>

// A print quality of a media: the resolution a page is rendered at and
// printed at, whether a finer rendering (finest details) is possible, and its
// ICC profile per ink set. Read-only once built; any thread.
class MVXPrintQuality
{
public:
    virtual ~MVXPrintQuality() = default;

    // "Draft", "Normal", "High" or the media XML's name; empty when none.
    virtual QString name() const { return {}; }
    // The name translated in the context "Printing" (the name itself when
    // there is no translation).
    QString localizedName() const;
    QString description() const { return localizedName(); }
    // "<horizontal> x <vertical>" of the output resolution.
    QString resolutionString() const;

    // Print resolution, dots per inch; 0 when unknown.
    virtual quint64 horizontalOutputResolution() const { return 0; }
    virtual quint64 verticalOutputResolution() const { return 0; }
    virtual bool allowsFinestDetails() const { return false; }
    // Rendering resolution, dots per inch, for the normal or the finest setting.
    virtual QSizeF inputResolutionForDetailSetting(bool /*finest*/) const { return {}; }

    // The file URL of the quality's ICC profile for `inkSetName`; empty when
    // none (MVXPrintConfiguration::outputProfile() reads it for a print run).
    virtual QUrl iccProfileUrlForInkSetName(const QString & /*inkSetName*/) const { return {}; }
    // The profile's bytes; empty when there is no URL or the file cannot be read.
    QByteArray iccProfileForInkSetName(const QString &inkSetName) const;
};
