#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class MVXPaperSource;
class MVXPrintQuality;

// A media type (a paper) of a printer model: the names it is listed and
// remembered under, its group, its paper maker, its print qualities, the
// rules for ink sets, paper sources and borderless printing, and its advanced
// settings. Vendor-neutral base; the Epson media answers from media XML, the
// Canon media from the printer-media library.
//
// Built once and read-only afterwards except for the group name, the base
// media name and the advanced settings, whose dictionary is replaced whole on
// every change so a print run holding it keeps a consistent snapshot.
// Not thread-safe: the printer model's owner (GUI thread) changes it.
class MVXPrintMedia
{
public:
    using QualityList = QList<std::shared_ptr<MVXPrintQuality>>;

    virtual ~MVXPrintMedia();

    virtual bool isCustom() const { return _isCustom; }
    virtual QString groupName() const { return _groupName; }
    virtual void setGroupName(const QString &groupName) { _groupName = groupName; }
    // The name shown and stored (key of the enabled, disabled and last-selected lists).
    virtual QString mediaName() const { return _mediaName; }
    // The vendor's media type name (for a custom media, the type it comes from).
    virtual QString mediaType() const { return _mediaType; }
    // The vendor's numeric media type; null when there is none.
    virtual QVariant mediaTypeNumber() const { return _mediaTypeNumber; }
    // Advanced settings, key to number (see the setters below).
    virtual QVariantMap mediaOptions() const { return _mediaOptions; }
    virtual void setMediaOptions(const QVariantMap &options) { _mediaOptions = options; }

    QString vendorName() const { return _vendorName; }
    QString vendorLogo() const { return _vendorLogo; }
    QUrl vendorUrl() const { return _vendorUrl; }

    virtual QualityList allQualitySettings() const { return _allQualitySettings; }
    virtual QualityList qualitySettings() const { return _qualitySettings; }
    // 0 when qualities are offered, else -1.
    virtual qint64 defaultQualitySettingIndex() const;
    virtual quint64 defaultPaperSourceID() const { return 0; }
    virtual bool isSpecial() const { return false; }
    virtual bool allowsBorderless() const { return false; }
    QString baseMediaName() const { return _baseMediaName; }
    void setBaseMediaName(const QString &name) { _baseMediaName = name; }

    // A new media of the same kind derived from this one; nullptr here.
    virtual std::shared_ptr<MVXPrintMedia> copyWithNameIsCustom(const QString &name, bool isCustom) const;
    virtual bool allowsInkSet(const QString &inkSetName) const;
    // `quality` may be nullptr (any quality).
    virtual bool allowsPaperSourceQualityBorderless(const MVXPaperSource &source, const MVXPrintQuality *quality,
                                                    bool borderless) const;

    QString description() const;
    // Index in qualitySettings() of the quality named exactly `name`; -1 when none.
    qint64 qualitySettingIndexForName(const QString &name) const;
    // The quality of allQualitySettings() named `name` ignoring case; nullptr when none.
    std::shared_ptr<MVXPrintQuality> qualitySettingForName(const QString &name) const;
    // The profile of the quality named `qualityName` for the ink set; empty when none.
    QUrl iccProfileUrlForQualityAndInkSet(const QString &qualityName, const QString &inkSetName) const;

    // One advanced setting; null when not set. A null value removes the key.
    QVariant getAdvancedSetting(const QString &key) const;
    void setAdvancedSettingValue(const QString &key, const QVariant &value);

    // The advanced settings. A getter answers the stated value when its key
    // is absent; a setter given that "unset" value removes the key.
    qint64 colorDensity() const;          // "duty", unset 0
    void setColorDensity(qint64 value);
    quint64 dryingTime() const;           // "path-delay-time", unset 0
    void setDryingTime(quint64 value);
    qint64 paperFeed() const;             // "feeding-offset", unset 0
    void setPaperFeed(qint64 value);
    // "paper-thickness", unset 0. In the media XML's own units, as read from
    // the file and as handed to the printer; only a display may scale it.
    quint64 paperThickness() const;
    void setPaperThickness(quint64 value);
    quint64 platenGapMode() const;        // "platen-gap-mode", unset 0
    void setPlatenGapMode(quint64 value);
    quint64 rollTensionMode() const;      // "roll-tension-mode", unset 0
    void setRollTensionMode(quint64 value);
    quint64 paperSuction() const;         // "vacuum-intensity", absent reads 100, 100 removes
    void setPaperSuction(quint64 value);
    quint64 nTimesOverprint() const;      // "n-times-overprint", absent reads 1, 0 removes
    void setNTimesOverprint(quint64 value);
    qint64 bidirectionalPrint() const;    // "bidirectional-print", absent reads -1, any negative removes
    void setBidirectionalPrint(qint64 value);
    quint64 cuttingAdjustment() const;    // "cutting-adjustment-mode", unset 0
    void setCuttingAdjustment(quint64 value);
    quint64 feedRollerType() const;       // "feed-roller-type", unset 0
    void setFeedRollerType(quint64 value);
    quint64 rollPaperMargin() const;      // "roll-paper-margin", unset 0
    void setRollPaperMargin(quint64 value);
    quint64 pageDryingTime() const;       // "page-ink-drying-time", unset 0
    void setPageDryingTime(quint64 value);

    // Sorted by media name, letters compared regardless of case in the user's locale.
    static QList<std::shared_ptr<MVXPrintMedia>> mediaSortedByName(QList<std::shared_ptr<MVXPrintMedia>> media);

    // Sets the paper maker and its logo from the start of `mediaName`
    // ("Hahnemühle Photo Rag" → "Hahnemuehle"); a custom media is always
    // "Custom"; no known prefix gives the defaults. Clears vendorUrl().
    void parseVendorFromStringDefaultVendorDefaultLogo(const QString &mediaName, const QString &defaultVendor,
                                                       const QString &defaultLogo);

protected:
    MVXPrintMedia() = default;
    MVXPrintMedia(const MVXPrintMedia &) = default;

    void setCustom(bool isCustom) { _isCustom = isCustom; }
    void setMediaName(const QString &name) { _mediaName = name; }
    void setMediaType(const QString &type) { _mediaType = type; }
    void setMediaTypeNumber(const QVariant &number) { _mediaTypeNumber = number; }
    // The logo file that came with the media's package.
    void setVendorUrl(const QUrl &url) { _vendorUrl = url; }
    void setQualitySettings(const QualityList &all, const QualityList &offered);

private:
    qint64 signedSetting(const QString &key, qint64 unset) const;
    quint64 unsignedSetting(const QString &key, quint64 unset) const;
    // Stores `value` under `key`, or removes the key when `remove`.
    void storeSetting(const QString &key, const QVariant &value, bool remove);

    bool _isCustom = false;
    QString _groupName;
    QString _mediaName;
    QString _mediaType;
    QVariant _mediaTypeNumber;
    QVariantMap _mediaOptions;
    QString _vendorName;
    QString _vendorLogo;
    QUrl _vendorUrl;
    QualityList _allQualitySettings;
    QualityList _qualitySettings;
    QString _baseMediaName;
};
