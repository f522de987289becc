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
// the run starts (the palette's choices may change while it works). A map of
// fifteen entries holding the palette's own objects (shared, not copied):
//
//   "Printer"               std::shared_ptr<MVXPrinter>
//   "PrinterMedia"          std::shared_ptr<MVXPrintMedia>
//   "PrinterQuality"        std::shared_ptr<MVXPrintQuality>
//   "PrinterFinestDetails"  bool
//   "PrinterBorderless"     bool (the borderless choice while it is possible)
//   "PrinterPaperSource"    std::shared_ptr<MVXPaperSource>
//   "PrinterPageSize"       std::shared_ptr<MVXPageSize>
//   "PrinterCopies"         qint16
//   "PrinterPageRange"      MVXPageRange
//   "PrinterAutoCut"        qint32
//   "PrinterUser"           QString, the user's full name
//   "PrinterDocument"       QString, the document's name
//   "PrinterHost"           QString, the computer's host name
//   "PrinterProduct"        QString "Folvio"
//   "PrinterOSVersion"      QString "Mac OS X" (what the printer plug-ins expect)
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

    // What the palette has selected and chosen.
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

    // The pages chosen: all of the document's `pageCount`, or From to To
    // (counted from 1). A To below From is raised to From first: `to`
    // answers what the palette and the print info must then show. The range
    // is clamped to the pages there are; it never starts before the first
    // page, and is empty for a document without pages.
    static MVXPageRange pageRange(qsizetype pageCount, bool allPages, int from, int &to);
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
    // The configuration; an error saying the problem() when there is one.
    static platform::Result<QVariantMap> configuration(const Selection &selection, MVXPageRange range,
                                                       qint32 autoCutMode, const QString &documentName);

    // The user's full name (the login name when the account has none) and the host name.
    static QString fullUserName();
    static QString hostName();

    // Typed readers; null / defaults when an entry is missing or of another type.
    static std::shared_ptr<MVXPrinter> printer(const QVariantMap &configuration);
    static std::shared_ptr<MVXPrintMedia> media(const QVariantMap &configuration);
    static std::shared_ptr<MVXPrintQuality> quality(const QVariantMap &configuration);
    static std::shared_ptr<MVXPaperSource> paperSource(const QVariantMap &configuration);
    static std::shared_ptr<MVXPageSize> pageSize(const QVariantMap &configuration);
    static MVXPageRange pageRange(const QVariantMap &configuration);
    static int copies(const QVariantMap &configuration);
    // The ICC profile the pages are printed into: `quality`'s for the
    // printer's ink set (`inkSetName`, which the printer's model knows), read
    // and opened as a profile into which the pictures' colour transforms can
    // be made. Without that a run cannot print (its colours would go out
    // unmanaged): an error "Failed to load ICC profile: …" naming the file and
    // why, or saying the quality has none for the ink set.
    static platform::Result<QByteArray> outputProfile(const MVXPrintQuality *quality, const QString &inkSetName);
};

Q_DECLARE_METATYPE(MVXPageRange)
