#pragma once

#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModel.h"

#include <QSet>
#include <QStringList>

// A media with a fixed name and type ("<name> type"), one quality "normal"
// when offered, and rules a test sets: the one ink set it allows (empty: all),
// the paper sources it allows by name (empty: all) and its preferred source id.
class FixedMedia final : public MVXPrintMedia
{
public:
    FixedMedia(const QString &name, bool offered, const QString &allowedInkSet = {});

    bool allowsInkSet(const QString &inkSet) const override;
    bool allowsPaperSourceQualityBorderless(const MVXPaperSource &source, const MVXPrintQuality *quality,
                                            bool borderless) const override;
    quint64 defaultPaperSourceID() const override { return preferredSourceID; }

    QSet<QString> allowedSources;
    quint64 preferredSourceID = 0;

private:
    QString _allowedInkSet;
};

// A model that answers what a test gives it and counts how often its media are asked for.
class FixedPrinterModel final : public MVXPrinterModel
{
public:
    QVariantList inkSets() const override { return entries; }
    QList<std::shared_ptr<MVXPrintMedia>> mediaTypes() const override;
    QList<std::shared_ptr<MVXPaperSource>> paperSources() const override;
    QVariantMap prooferOptions() const override { return proofer; }
    void initEpsonInkType(int inkType) override { setEpsonInkType(inkType); }

    QVariantList entries;
    QList<std::shared_ptr<MVXPrintMedia>> media;
    QList<std::shared_ptr<MVXPaperSource>> sources;
    QVariantMap proofer;
    mutable int mediaAsked = 0;
    mutable int sourcesAsked = 0;
};

// The media names of a list, in order.
QStringList mediaNames(const QList<std::shared_ptr<MVXPrintMedia>> &media);
