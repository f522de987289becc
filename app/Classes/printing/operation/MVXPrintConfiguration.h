#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>
#include <optional>

class MVXPageSize;
class MVXPaperSource;
class MVXPrintMedia;
class MVXPrintQuality;
class MVXPrinter;

// Pages of a run: zero-based indexes over all sections of the document.
struct MVXPageRange
{
    qsizetype location = 0;
    qsizetype length = 0;
    friend bool operator==(const MVXPageRange &, const MVXPageRange &) = default;
};

// The print configuration: what a print or proof run prints with, fixed when
// the run starts (the settings may change while it works). A value with the
// settings' own objects (shared, not copied); the print and proof runs take
// it as a dictionary of fifteen entries, dictionary():
//
//   "Printer"               printer, std::shared_ptr<MVXPrinter>
//   "PrinterMedia"          media, std::shared_ptr<MVXPrintMedia>
//   "PrinterQuality"        quality, std::shared_ptr<MVXPrintQuality>
//   "PrinterFinestDetails"  finestDetails, bool
//   "PrinterBorderless"     borderless, bool (the borderless choice while it is possible)
//   "PrinterPaperSource"    paperSource, std::shared_ptr<MVXPaperSource>
//   "PrinterPageSize"       pageSize, std::shared_ptr<MVXPageSize>
//   "PrinterCopies"         copies, qint16
//   "PrinterPageRange"      pageRange, MVXPageRange
//   "PrinterAutoCut"        autoCut, qint32
//   "PrinterUser"           user, QString, the user's full name
//   "PrinterDocument"       document, QString, the document's name
//   "PrinterHost"           host, QString, the computer's host name
//   "PrinterProduct"        product, QString "Folvio"
//   "PrinterOSVersion"      osVersion, QString "Mac OS X" (what the printer plug-ins expect)
//
// Rendering intent and black-point compensation are not in it: the colour
// transforms read them from the document's print info.
class MVXPrintConfiguration
{
public:
    static inline const QString PrinterKey = QStringLiteral("Printer");
    static inline const QString MediaKey = QStringLiteral("PrinterMedia");
    static inline const QString QualityKey = QStringLiteral("PrinterQuality");
    static inline const QString FinestDetailsKey = QStringLiteral("PrinterFinestDetails");
    static inline const QString BorderlessKey = QStringLiteral("PrinterBorderless");
    static inline const QString PaperSourceKey = QStringLiteral("PrinterPaperSource");
    static inline const QString PageSizeKey = QStringLiteral("PrinterPageSize");
    static inline const QString CopiesKey = QStringLiteral("PrinterCopies");
    static inline const QString PageRangeKey = QStringLiteral("PrinterPageRange");
    static inline const QString AutoCutKey = QStringLiteral("PrinterAutoCut");
    static inline const QString UserKey = QStringLiteral("PrinterUser");
    static inline const QString DocumentKey = QStringLiteral("PrinterDocument");
    static inline const QString HostKey = QStringLiteral("PrinterHost");
    static inline const QString ProductKey = QStringLiteral("PrinterProduct");
    static inline const QString OSVersionKey = QStringLiteral("PrinterOSVersion");

    // What the settings have selected and chosen.
    struct Selection
    {
        std::shared_ptr<MVXPrinter> printer;
        std::shared_ptr<MVXPrintMedia> media;
        std::shared_ptr<MVXPrintQuality> quality;
        std::shared_ptr<MVXPaperSource> paperSource;
        std::shared_ptr<MVXPageSize> pageSize;
        bool finestDetails = false;
        bool borderless = false;
        qint16 copies = 1;
    };

    std::shared_ptr<MVXPrinter> printer;
    std::shared_ptr<MVXPrintMedia> media;
    std::shared_ptr<MVXPrintQuality> quality;
    bool finestDetails = false;
    bool borderless = false;
    std::shared_ptr<MVXPaperSource> paperSource;
    std::shared_ptr<MVXPageSize> pageSize;
    // Kept in 16 bits; a dictionary's value below 1 is read as 1.
    int copies = 1;
    MVXPageRange pageRange;
    qint32 autoCut = 0;
    QString user;
    QString document;
    QString host;
    QString product;
    QString osVersion;

    // The dictionary the print and proof runs take (the keys above).
    QVariantMap dictionary() const;
    // The configuration a dictionary holds: null objects, and the defaults,
    // for entries that are missing or of another type; copies below 1 are 1.
    static MVXPrintConfiguration fromDictionary(const QVariantMap &dictionary);

    // The pages chosen: all of the document's `pageCount`, or From to To
    // (counted from 1). A To below From is raised to From first: `to`
    // answers what the settings and the print info must then show. The range
    // is clamped to the pages there are; it never starts before the first
    // page, and is empty for a document without pages.
    static MVXPageRange chosenPageRange(qsizetype pageCount, bool allPages, int from, int &to);
    // The "PrinterAutoCut" value of an automatic-cutting mode (0 for a mode outside 0 to 4).
    static qint32 autoCutForMode(qint32 mode);
    // The window's title without the extension of one of the application's
    // document types (`documentTypeExtensions`, in their order); else whole.
    static QString documentName(const QString &title, const QList<QStringList> &documentTypeExtensions);
    // The extensions of the application's document types, in order.
    static QList<QStringList> applicationDocumentTypes();

    // What keeps a run from printing `selection` over `range`: the first
    // selection that is missing, else no page to print; nullopt when nothing does.
    static std::optional<platform::Error> problem(const Selection &selection, MVXPageRange range);
    // The configuration of `selection` over `range`; an error saying the
    // problem() when there is one.
    static platform::Result<MVXPrintConfiguration> make(const Selection &selection, MVXPageRange range,
                                                        qint32 autoCutMode, const QString &documentName);

    // The user's full name (the login name when the account has none) and the host name.
    static QString fullUserName();
    static QString hostName();

    // The ICC profile the pages are printed into: `quality`'s for the
    // printer's ink set (`inkSetName`, which the printer's model knows), read
    // and opened as a profile into which the pictures' colour transforms can
    // be made. Without that a run cannot print (its colours would go out
    // unmanaged): an error "Failed to load ICC profile: …" naming the file and
    // why, or saying the quality has none for the ink set.
    static platform::Result<QByteArray> outputProfile(const MVXPrintQuality *quality, const QString &inkSetName);
};

Q_DECLARE_METATYPE(MVXPageRange)
