#pragma once

#include "canon/cpca/MVXCanonJobPrinter.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class MVXPageSize;
class MVXPrintMediaCanon;
struct DEF_QLN_HANDLE;

// One Canon printer model's handle block of the printer-media library
// quillon, and the questions asked of it: capabilities, media, page sizes,
// roll widths, margins, size limits, trays and panel languages. Every answer
// is one library call; a failing call is logged with the function's name and
// status and answered with a neutral value (none, 0, false, zero margins).
//
// The block is shared with the media made from it (their context) and lives
// as long as the last of them. The library keeps no state between calls, but
// some queries write into the block: one thread at a time.
class MVXCanonHandle final : public MVXCanonJobPrinter
{
public:
    // The media database every media query of the library is asked about.
    static constexpr quint16 MediaDatabase = 1;

    // Capability numbers the application asks.
    enum Capability : quint16 {
        InkCount = 1,
        HardDisk = 2,
        AutomaticPaperSource = 11,
        Spectrophotometer = 12,
        PanelLanguages = 32,
        PanelLanguagesUnicode = 33,
        SupportedCPCACommands = 41,
        MediaOptionFlags = 51,
        PageInkDryingTimes = 52,
        BandInkDryingTimes = 54,
        RollPaperMargins = 56,
        CuttingAdjustmentModes = 58,
    };
    // Four 32-bit values of a page size; the third holds the paper-source bits offering it.
    using PageSizeRecord = std::array<quint32, 4>;
    // Tenths of a millimetre, in the library's order.
    using Margins = std::array<qint16, 4>;
    struct SizeLimits
    {
        QSize minimum; // tenths of a millimetre
        QSize maximum;
    };

    // The handle of `modelName` in the model-database folder `databaseFolder`;
    // nullptr (logged "QLN_Create error %d") when the library cannot make one.
    static std::shared_ptr<MVXCanonHandle> initWithModelName(const QString &modelName, const QString &databaseFolder);
    // The same in the process-wide database's folder; nullptr when there is none.
    static std::shared_ptr<MVXCanonHandle> initWithModelName(const QString &modelName);

    ~MVXCanonHandle() override;
    MVXCanonHandle(const MVXCanonHandle &) = delete;
    MVXCanonHandle &operator=(const MVXCanonHandle &) = delete;

    bool initializeDevice();
    void terminateDevice();

    // The 4-byte value of a capability; 0 when absent (quietly) or on failure.
    // A value of any other length is logged and answered as absent.
    quint32 deviceCapabilities4Byte(quint16 number) const;
    // The value; when it is not 0 and `initial` is given, *initial receives the next number's value.
    quint32 deviceCapabilities(quint16 number, quint32 *initial) const;

    bool hasHDD() const override;
    qint16 machineID() const override;
    qint16 groupID() const override;
    bool supportsUniqueMediaType() const override;
    bool panelSupportsLanguageUnicode(const QLocale &locale, bool unicode) const override;
    // The panel-language bit of a locale's language ("RU" 512); 0 for a language without one.
    static quint32 panelLanguageBit(const QLocale &locale);

    // The media of media database 1, database media first; nullopt on failure.
    std::optional<QList<std::shared_ptr<MVXPrintMediaCanon>>> mediaTypes() const;
    // Page-size ID to its record; nullopt when the ID list cannot be read.
    std::optional<QMap<quint16, PageSizeRecord>> pageSizes() const;
    std::optional<QList<std::shared_ptr<MVXPageSize>>> rollWidths() const;
    std::optional<QList<std::shared_ptr<MVXPageSize>>> borderlessRollWidths() const;
    quint16 trayID(quint16 paperSource) const;
    std::optional<SizeLimits> mediaSource(quint16 paperSource) const;
    Margins marginsForSource(quint16 paperSource) const;
    Margins borderlessMarginsForSource(quint16 paperSource) const;

    quint32 supportedCPCACommandBits() const { return _supportedCPCACommandBits; }
    // The block, shared with the media made from it.
    std::shared_ptr<QByteArray> mediaData() const { return _mediaData; }
    static DEF_QLN_HANDLE *block(QByteArray &mediaData);

private:
    explicit MVXCanonHandle(std::shared_ptr<QByteArray> mediaData);
    DEF_QLN_HANDLE *block() const { return block(*_mediaData); }
    std::optional<QList<std::shared_ptr<MVXPageSize>>> rolls(bool borderless) const;

    std::shared_ptr<QByteArray> _mediaData;
    quint32 _supportedCPCACommandBits = 0;
};
