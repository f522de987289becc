#pragma once

#include "printers/media/MVXPrintMedia.h"

#include <optional>

// A media described by one media dictionary of the media XML reader
// (MVXMediaFileParser); each of its quality dictionaries becomes an Epson
// quality. Used by every model that has a printer definition, and by the
// Canon models for custom media.
class MVXPrintMediaEpson final : public MVXPrintMedia
{
public:
    explicit MVXPrintMediaEpson(const QVariantMap &dictionary, bool isCustom = false);

    // "descriptive-name", else "media-type".
    QString mediaName() const override;
    // The media name for a media inheriting from another, else "media-type".
    QString mediaType() const override;
    // "media-type-id"; null when there is none.
    QVariant mediaTypeNumber() const override;
    // The Canon PRO paper type ("paper-type-id").
    QString canonProPaperTypeID() const;
    QVariantMap mediaOptions() const override;
    void setMediaOptions(const QVariantMap &options) override;

    // One quality per "quality-settings" entry, made on first use; all are offered.
    QualityList allQualitySettings() const override;
    QualityList qualitySettings() const override { return allQualitySettings(); }
    bool allowsBorderless() const override { return true; }

    // A user's copy: it inherits from this media, keeps its settings and has
    // no qualities of its own.
    std::shared_ptr<MVXPrintMedia> copyWithNameIsCustom(const QString &name, bool isCustom) const override;
    // False when "disallow-ink-set" names the ink set (exactly).
    bool allowsInkSet(const QString &inkSetName) const override;
    // False for a source that is not a definition's, and where a
    // "disallow-paper-source" rule of the source's name excludes the
    // borderless mode (a rule without quality) or the quality (ignoring case).
    bool allowsPaperSourceQualityBorderless(const MVXPaperSource &source, const MVXPrintQuality *quality,
                                            bool borderless) const override;

    const QVariantMap &dictionary() const { return _dictionary; }
    bool operator==(const MVXPrintMediaEpson &other) const { return _dictionary == other._dictionary; }

private:
    QVariantMap _dictionary;
    mutable std::optional<QualityList> _qualities;
};
