/*
 * Printer media and models whose answers are plain values set by the test. An empty rule means no
 * restriction, and the model counts queries so that a test can check how often it was asked.
 */
#include "FixedPrinterModel.h"

#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQualityEpson.h"

FixedMedia::FixedMedia(const QString &name, bool offered, const QString &allowedInkSet)
    : _allowedInkSet(allowedInkSet)
{
    setMediaName(name);
    setMediaType(name + QStringLiteral(" type"));
    // A media that is not offered gets no quality settings at all.
    if (offered) {
        const auto quality = std::make_shared<MVXPrintQualityEpson>(QVariantMap{{"name", "normal"}});
        setQualitySettings({quality}, {quality});
    }
}

bool FixedMedia::allowsInkSet(const QString &inkSet) const
{
    return _allowedInkSet.isEmpty() || inkSet == _allowedInkSet;
}

bool FixedMedia::allowsPaperSourceQualityBorderless(const MVXPaperSource &source, const MVXPrintQuality *,
                                                    bool) const
{
    // Only the source name decides; quality and borderless are ignored.
    return allowedSources.isEmpty() || allowedSources.contains(source.name());
}

QList<std::shared_ptr<MVXPrintMedia>> FixedPrinterModel::mediaTypes() const
{
    // The counter is mutable because the query is const; direct access to the media field is not
    // counted.
    ++mediaAsked;
    return media;
}

QList<std::shared_ptr<MVXPaperSource>> FixedPrinterModel::paperSources() const
{
    ++sourcesAsked;
    return sources;
}

QStringList mediaNames(const QList<std::shared_ptr<MVXPrintMedia>> &media)
{
    QStringList result;
    // Duplicates are kept, and the entries must not be null.
    for (const auto &m : media)
        result.append(m->mediaName());
    return result;
}
