#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class MVXPageSize;
class MVXPaperSource;
class MVXPrintMedia;
class MVXPrintQuality;
class MVXPrinterModel;

namespace platform {
class UserDefaults;
}

// One printer the user has set up: model name, vendor, ink set, the user's
// name for it, its address (host, host:port, or a USB device URI from the
// CUPS device listing) and its Epson ink variant, plus the media chosen last.
// From these it derives its raw CUPS queue's name and device URI.
//
// GUI thread; the print run reads the queue name from its own thread.
class MVXPrinter
{
public:
    static inline const QString DisabledPrintMediaKey = QStringLiteral("MVXPreferencesDisabledPrintMedia");
    // Posted without a sender whenever media are installed, removed, updated
    // or defined: every printer and every media list is rebuilt.
    static inline const QString MediaTypesDidChangeNotification = QStringLiteral("MVXMediaTypesDidChange");

    // CUPS refuses queue names of 128 characters or more.
    static constexpr qsizetype kMaxQueueNameLength = 120;

    // `inkSet` is the ink set's descriptive name; "Default" is resolved by
    // whoever knows the model (the printer manager) before it is stored.
    MVXPrinter(const QString &printerModel, const QString &manufacturer, const QString &inkSet,
               const QString &printerDescription, const QString &address, int epsonInkType);

    QString printerModel() const { return _printerModel; }
    void setPrinterModel(const QString &model) { _printerModel = model; }
    // "EPSON" when none is stored.
    QString manufacturer() const;
    void setManufacturer(const QString &manufacturer) { _manufacturer = manufacturer; }
    QString inkSet() const { return _inkSet; }
    void setInkSet(const QString &inkSet) { _inkSet = inkSet; }
    QString printerDescription() const { return _printerDescription; }
    void setPrinterDescription(const QString &description) { _printerDescription = description; }
    QString address() const { return _address; }
    void setAddress(const QString &address) { _address = address; }
    int epsonInkType() const { return _epsonInkType; }
    void setEpsonInkType(int inkType) { _epsonInkType = inkType; }
    // The media name chosen last; empty for none.
    QString lastSelectedMediaName() const { return _lastSelectedMedia; }
    void setLastSelectedMediaName(const QString &name) { _lastSelectedMedia = name; }

    // "<vendor> <model>".
    QString fullModelName() const;
    // "<description> - <ink set>".
    QString description() const;

    // The device URI of the printer's queue: a USB address unchanged; a
    // network address as socket://host/ or, when the user typed a port,
    // socket://host:port/ (port 515, which Bonjour's "_printer._tcp" announces
    // for LPD, is dropped so the socket back-end's own port is used). IPv6
    // literals are written in brackets. Text, so a USB URI keeps its case
    // (a URL would lower-case the host). Empty for an empty address.
    QString deviceURI() const;

    // The CUPS queue name: "Folvio_<host>_USB_<device>[_<serial>]" for USB,
    // "Folvio_<model>_IP_<host>" otherwise. The parts come from devices and
    // the network and end up in IPP resource paths and settings keys, so
    // every character outside [A-Za-z0-9_.-] becomes "_", and a name longer
    // than kMaxQueueNameLength is cut and ends in a hash of the whole name
    // (two long names stay apart). CUPS compares queue names ignoring case:
    // see queueNamesCollide().
    QString printingQueueName() const;
    // True when the two printers' queues would be one queue on the CUPS
    // server although their names differ (only in case).
    static bool queueNamesCollide(const MVXPrinter &a, const MVXPrinter &b);

    // Ink sets of `model` (nullptr: none). The default is the entry named
    // "Default", else the first; inkSetName() is the "name" of the entry whose
    // descriptive name is this printer's ink set (empty when none is).
    static QString defaultInkSet(const MVXPrinterModel *model);
    QString inkSetName(const MVXPrinterModel *model) const;

    // The model's media for this printer's ink variant, kept until
    // mediaTypesChanged() (run for every "MVXMediaTypesDidChange").
    QList<std::shared_ptr<MVXPrintMedia>> sortedMediaTypes(MVXPrinterModel *model);
    void mediaTypesChanged() { _sortedMediaTypes.reset(); }
    // The printer now stands for another model or ink variant: its media
    // and paper sources are read again when next asked for.
    void modelChanged()
    {
        _sortedMediaTypes.reset();
        _paperSources.reset();
    }
    // Posts MediaTypesDidChangeNotification on the default centre (the
    // printer manager passes it on to its printers).
    static void reloadMediaTypes();
    // Media the user left on, or took away from, this printer's queue (the
    // setting "MVXPreferencesDisabledPrintMedia": queue name to media types);
    // a media without qualities is in neither list. Model order.
    QList<std::shared_ptr<MVXPrintMedia>> mediaTypes(MVXPrinterModel *model, const platform::UserDefaults &defaults);
    QList<std::shared_ptr<MVXPrintMedia>> disabledMediaTypes(MVXPrinterModel *model,
                                                             const platform::UserDefaults &defaults);
    // The first enabled media that allows the printer's ink set; nullptr when none does.
    std::shared_ptr<MVXPrintMedia> defaultMediaType(MVXPrinterModel *model, const platform::UserDefaults &defaults);
    std::shared_ptr<MVXPrintMedia> mediaTypeForName(MVXPrinterModel *model, const platform::UserDefaults &defaults,
                                                    const QString &mediaName);
    // The enabled media chosen last; nullptr when none is stored or it is no longer enabled.
    std::shared_ptr<MVXPrintMedia> lastSelectedMedia(MVXPrinterModel *model, const platform::UserDefaults &defaults);

    // The model's paper sources, read once and kept for the printer's life.
    // With a last selected media only those it allows at `quality` (nullptr:
    // any quality) for bordered printing, else all of them. Model order.
    QList<std::shared_ptr<MVXPaperSource>> paperSourcesForPrintQuality(MVXPrinterModel *model,
                                                                       const platform::UserDefaults &defaults,
                                                                       const MVXPrintQuality *quality);
    // The source of that list (any quality) called `name`; nullptr when none is.
    std::shared_ptr<MVXPaperSource> paperSourceForName(MVXPrinterModel *model, const platform::UserDefaults &defaults,
                                                       const QString &name);
    // The source the last selected media prefers (its default source id,
    // else the first it allows), else the one the default media prefers,
    // else the first source; a media that refuses the printer's ink set
    // prefers nothing. nullptr without sources.
    std::shared_ptr<MVXPaperSource> defaultPaperSourceForPrintQuality(MVXPrinterModel *model,
                                                                      const platform::UserDefaults &defaults,
                                                                      const MVXPrintQuality *quality);
    // The page sizes offered for `source`: a roll's widths, else the sizes
    // of the page-size table the model finds printable there; sorted as
    // sortPageSizes() does with `regions`.
    static QList<std::shared_ptr<MVXPageSize>> pageSizesForPaperSource(const MVXPrinterModel *model,
                                                                       const MVXPaperSource &source, bool borderless,
                                                                       const QList<std::shared_ptr<MVXPageSize>> &allPageSizes,
                                                                       const QStringList &regions);

    // The information record of the measurement connection to this printer
    // (520 bytes), or nullopt when no connection could be made, opened or
    // asked.
    using ProoferInformation = std::function<std::optional<QByteArray>(const MVXPrinter &)>;
    // A SpectroProofer is attached: the model has proofer options and the
    // record's second 32-bit field is 1.
    bool hasProofer(const MVXPrinterModel *model, const ProoferInformation &information) const;

    // The picture of a vendor's model (resource "<VENDOR>_<model with _ for
    // blanks>"); a null image when the application has none.
    static QImage thumbnailImageForVendorModel(const QString &vendor, const QString &model);
    QImage thumbnailImage() const { return thumbnailImageForVendorModel(manufacturer(), _printerModel); }

    // Page sizes in the order they are offered: by the position of their
    // region in `regions` (other regions last), region defaults first, then
    // width and height ascending.
    static QList<std::shared_ptr<MVXPageSize>> sortPageSizes(QList<std::shared_ptr<MVXPageSize>> sizes,
                                                             const QStringList &regions);

    // The archived record: "printerModel", "printerManufacturer", "inkSet",
    // "printerDescription", "ipAddress", "epsonInkType", "lastSelectedMedia".
    QCborMap encode() const;
    // Reads a record. "ipAddress" may also be a URL: a usb URL gives its full
    // text, any other its host. A missing "epsonInkType" reads 0, a missing
    // vendor "EPSON". nullopt for something that is not a record.
    static std::optional<MVXPrinter> decode(const QCborValue &record);

private:
    struct NetworkAddress
    {
        QString host;
        std::optional<int> port;
    };
    bool isUsb() const;
    // The media types the user took away from this printer's queue.
    QStringList disabledTypes(const platform::UserDefaults &defaults) const;
    NetworkAddress networkAddress() const;

    QString _printerModel;
    QString _manufacturer;
    QString _inkSet;
    QString _printerDescription;
    QString _address;
    int _epsonInkType = 0;
    QString _lastSelectedMedia;
    std::optional<QList<std::shared_ptr<MVXPrintMedia>>> _sortedMediaTypes;
    std::optional<QList<std::shared_ptr<MVXPaperSource>>> _paperSources;
};
