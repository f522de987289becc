#pragma once

#include "printers/canon/MVXCanonHandle.h"
#include "printers/models/MVXPrinterModel.h"

#include <QMap>

#include <mutex>
#include <memory>

class MVXCanonDatabase;
class MVXPrintMediaCanon;

// A Canon printer without a printer definition: everything comes from the
// Canon model database through the model's device handle (capabilities,
// media, paper sources, page sizes); media packages add names, groups, ICC
// profiles and custom media. The device is initialised at creation and
// terminated when the model goes. GUI thread, except handle(), which the
// print run reads from its own thread.
class MVXPrinterModelCanon final : public MVXPrinterModel
{
public:
    // The model `modelName` of the database's folder; nullptr (logged) when
    // the database has no folder, does not hold the model, the device cannot
    // be initialised or none of its media can be read (a damaged database).
    static std::shared_ptr<MVXPrinterModelCanon> initWithModelName(const QString &modelName,
                                                                   MVXCanonDatabase &database);
    ~MVXPrinterModelCanon() override;

    // Any thread.
    std::shared_ptr<MVXCanonHandle> handle() const;
    void setHandle(std::shared_ptr<MVXCanonHandle> handle);

    QString manufacturer() const override { return QStringLiteral("Canon"); }
    QString model() const override { return _modelName; }
    QString workflowType() const override { return QStringLiteral("rgb"); }
    QVariantList inkSets() const override;
    quint64 mediaOptions() const override { return _mediaOptions; }

    // One source per paper-source bit of the device's media, by display name.
    QList<std::shared_ptr<MVXPaperSource>> paperSources() const override;
    QList<std::shared_ptr<MVXPrintMedia>> mediaTypes() const override;
    QList<std::shared_ptr<MVXPrintMedia>> specialMediaTypes() const override;
    // Device media named by "media-type", media derived from them ("base-type",
    // also from earlier derived ones, kept for later calls) and the user's
    // custom media ("inherited-from", made anew on each call).
    QList<std::shared_ptr<MVXPrintMedia>> mediaTypesFromDictionaries(const QVariantList &dictionaries) const override;
    // Of the regions in use: the sizes with a CPCA id that the device offers
    // for the source's bit, and on a sheet source the sizes without one that
    // its size limits take (sent with their width and height).
    QList<std::shared_ptr<MVXPageSize>> sizesForPaperSource(const MVXPaperSource &source,
                                                            const QList<std::shared_ptr<MVXPageSize>> &allPageSizes,
                                                            const QStringList &regions) const override;

    // The choice lists of the advanced settings; empty when the device does not offer them.
    QVariantList pageInkDryingTimes() const override;
    QVariantList bandInkDryingTimes() const override;
    QVariantList rollPaperMargins() const override;
    QVariantList cuttingAdjustmentModes() const override;

    // The media option mask of device capability 51's bits.
    static quint64 mediaOptionsForCapability(quint32 capability);
    // The device media and those derived from them so far.
    QList<std::shared_ptr<MVXPrintMediaCanon>> knownMedia() const { return _knownMedia; }

private:
    MVXPrinterModelCanon(const QString &modelName, std::shared_ptr<MVXCanonHandle> handle);
    QVariantList choices(quint64 maskBit, quint16 capability, const char *key,
                         const QList<QPair<quint32, const char *>> &titles) const;

    QString _modelName;
    mutable std::mutex _handleGuard;
    std::shared_ptr<MVXCanonHandle> _handle;
    quint64 _mediaOptions = 0;
    quint16 _paperSourceBits = 0;
    mutable QList<std::shared_ptr<MVXPrintMediaCanon>> _knownMedia;
    QMap<quint16, MVXCanonHandle::PageSizeRecord> _pageSizes;
};
