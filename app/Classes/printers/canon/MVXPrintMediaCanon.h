#pragma once

#include "canon/cpca/MVXCanonJobMedia.h"
#include "printers/media/MVXPrintMedia.h"

#include <QByteArray>
#include <QMap>
#include <QUrl>

#include <array>
#include <memory>
#include <optional>

struct DEF_QLN_MEDIAID;

// One media of a Canon printer model's first media database, read through
// the printer-media library with the model's handle block as context: names
// in the user's language, paper-source, finisher and margin bits, the print
// modes and resolutions its qualities are made of, and the image-processing
// tables the GARO job asks for. The printer model adds descriptive names,
// ICC profiles and advanced settings from media packages.
class MVXPrintMediaCanon final : public MVXPrintMedia, public MVXCanonJobMedia
{
public:
    // The media the 20-byte id record names; nullptr when the library has no
    // English name for it. `context` is the model's handle block (shared).
    static std::shared_ptr<MVXPrintMediaCanon> initWithID(const DEF_QLN_MEDIAID &id, std::shared_ptr<QByteArray> context);

    // The name in a language ("EN", "FR", ...), English when the library has
    // none in that language; nullopt (logged) on failure.
    std::optional<QString> nameForLocale(const QString &languageCode) const;

    // The descriptive name, else the name in the user's language.
    QString mediaName() const override;
    // The English name.
    QString mediaType() const override { return _englishName; }
    // The CPCA media type.
    QVariant mediaTypeNumber() const override { return QVariant::fromValue(_cpcaType); }
    QString descriptiveName() const { return _descriptiveName; }
    void setDescriptiveName(const QString &name) { _descriptiveName = name; }
    // Quality key ("draft", "normal", "high", "any") to an ICC profile file.
    QMap<QString, QUrl> iccProfiles() const { return _iccProfiles; }
    void setIccProfiles(const QMap<QString, QUrl> &profiles) { _iccProfiles = profiles; }

    quint64 paperSourceBits() const { return _paperSourceBits; }
    void setPaperSourceBits(quint64 bits) { _paperSourceBits = bits; }
    quint64 defaultPaperSourceID() const override { return _defaultPaperSourceID; }
    void setDefaultPaperSourceID(quint64 bits) { _defaultPaperSourceID = bits; }
    quint32 optionBits() const { return _optionBits; }
    quint16 printQualityBits() const { return _printQualityBits; }

    // One quality per print mode with readable resolutions, built on first use.
    QualityList allQualitySettings() const override;
    // The qualities that have an ICC profile.
    QualityList qualitySettings() const override;
    // Type names beginning with "Special" (case-sensitive).
    bool isSpecial() const override { return _englishName.startsWith(QLatin1String("Special")); }
    bool allowsInkSet(const QString &) const override { return true; }
    bool allowsBorderless() const override { return _optionBits & kBorderlessOption; }
    // Only Canon sources; borderless only from a roll, and only for media that
    // print borderless; then whether the source's bit is one of the media's.
    bool allowsPaperSourceQualityBorderless(const MVXPaperSource &source, const MVXPrintQuality *quality,
                                            bool borderless) const override;
    // The same id record and context under a new name, with this media's
    // advanced settings; no ICC profiles are copied.
    std::shared_ptr<MVXPrintMedia> copyWithNameIsCustom(const QString &name, bool isCustom) const override;

    // The job's view of the media.
    QByteArray mediaID() const override;
    quint64 pageDryingTime() const override { return MVXPrintMedia::pageDryingTime(); }
    quint64 dryingTime() const override { return MVXPrintMedia::dryingTime(); }
    quint64 rollPaperMargin() const override { return MVXPrintMedia::rollPaperMargin(); }
    quint64 cuttingAdjustment() const override { return MVXPrintMedia::cuttingAdjustment(); }
    // Tables fetched anew on every call; empty (logged) when the library has none.
    QByteArray inputGammaTable() const override;
    QByteArray CSCTableForQuality(const MVXQualityResolution &quality) const override;
    QByteArray outputGammaTableForQuality(const MVXQualityResolution &quality) const override;
    QByteArray resolutionConversionTableForQuality(const MVXQualityResolution &quality) const override;
    QByteArray errorDiffusionTableForQuality(const MVXQualityResolution &quality) const override;
    QByteArray indexDataTableForQuality(const MVXQualityResolution &quality) const override;

    // Same bits, names, custom flag and id record.
    bool isEqual(const MVXPrintMediaCanon &other) const;
    quint64 hash() const;

private:
    static constexpr quint32 kBorderlessOption = 4;

    MVXPrintMediaCanon(const DEF_QLN_MEDIAID &id, std::shared_ptr<QByteArray> context);
    MVXPrintMediaCanon(const MVXPrintMediaCanon &) = default;
    void acquireMediaInformation();
    const DEF_QLN_MEDIAID *id() const;

    // Aligned as the library's record, which it reads through a pointer.
    alignas(4) std::array<quint8, 20> _id{};
    quint16 _cpcaType = 0;
    quint16 _cpcaTypeEx = 0;
    std::shared_ptr<QByteArray> _context;
    quint32 _optionBits = 0;
    quint64 _paperSourceBits = 0;
    quint64 _defaultPaperSourceID = 0;
    quint16 _finisherBits = 0;
    quint16 _defaultFinisherBits = 0;
    quint16 _printQualityBits = 0;
    quint32 _marginFlag = 0;
    QString _englishName;
    QString _localizedName;
    QString _descriptiveName;
    QMap<QString, QUrl> _iccProfiles;
    mutable std::optional<QualityList> _qualities;
};
