/*
 * Builds the library's handle block for one Canon model and puts questions to it. Creation sizes,
 * allocates and fills the block, filters its media database and reads the supported command bits,
 * which later decide whether the machine and group ids may be asked for at all. The other queries
 * pass the block straight to the library and turn a failed status into a neutral value or nullopt.
 * mediaTypes hands the same shared block to the media it creates, so they can go on using it after
 * the handle is gone.
 */
#include "MVXCanonHandle.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXCanonDatabase.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/canon/MVXQuillonCall.h"
#include "printers/support/MVXPrintersLog.h"

#include <quillon/quillon.h>

#include <QFile>

#include <climits>

namespace {

constexpr uint32_t kOptimizeModeMask = 4;

// Bits of the SupportedCPCACommands capability. The first two guard the library call of the same
// name; the third is itself the answer of supportsUniqueMediaType.
enum CommandBit : quint32 { OutputMachineID = 0x1, ImageProcGroupID = 0x2, UniqueMediaType = 0x80 };

// Ties an upper-case language code to its bit in the panel-language capabilities. The code must be
// upper case, because panelLanguageBit raises the locale's language before comparing.
struct PanelLanguage
{
    const char *code;
    quint32 bit;
};
// Bit 8 (256) has no language.
constexpr PanelLanguage kPanelLanguages[] = {{"JA", 1},  {"EN", 2},  {"FR", 4},   {"IT", 8},  {"DE", 16},
                                             {"ES", 32}, {"KO", 64}, {"ZH", 128}, {"RU", 512}};

} // namespace

MVXCanonHandle::MVXCanonHandle(std::shared_ptr<QByteArray> mediaData) : _mediaData(std::move(mediaData)) {}

MVXCanonHandle::~MVXCanonHandle() = default;

DEF_QLN_HANDLE *MVXCanonHandle::block(QByteArray &mediaData)
{
    // The library takes the block at any alignment.
    return reinterpret_cast<DEF_QLN_HANDLE *>(mediaData.data());
}

std::shared_ptr<MVXCanonHandle> MVXCanonHandle::initWithModelName(const QString &modelName)
{
    // The folder is looked up on each call until one is found, so a model that fails here for want
    // of a database can succeed later in the same run.
    const std::optional<QString> folder = MVXCanonDatabase::sharedDatabase().databaseFile();
    if (!folder)
        return nullptr;
    return initWithModelName(modelName, *folder);
}

std::shared_ptr<MVXCanonHandle> MVXCanonHandle::initWithModelName(const QString &modelName,
                                                                  const QString &databaseFolder)
{
    const QByteArray model = modelName.toUtf8();
    const QByteArray folder = QFile::encodeName(databaseFolder);
    uint32_t size = 0;
    // The null handle makes this a size query. The real block is created below with the same
    // arguments, in a buffer of exactly the size reported here.
    QLN_Status status = QLN_Create(model.constData(), folder.constData(), nullptr, &size, 0, nullptr, nullptr);
    auto data = std::make_shared<QByteArray>();
    if (status == QLN_OK) {
        *data = QByteArray(qsizetype(size), '\0');
        status = QLN_Create(model.constData(), folder.constData(), block(*data), &size, 0, nullptr, nullptr);
    }
    if (status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_Create error %d", int(status));
        return nullptr;
    }
    uint16_t count = 0;
    // A failed filter is only logged: the block is already valid, so the model stays usable with
    // its media database as it was created.
    if (const QLN_Status filtered = QLN_DBFilterOptimizeMode(block(*data), MVXCanonHandle::MediaDatabase, kOptimizeModeMask, &count);
        filtered != QLN_OK)
        qCWarning(lcPrinters, "QLN_DBFilterOptimizeMode error %d", int(filtered));
    std::shared_ptr<MVXCanonHandle> handle(new MVXCanonHandle(std::move(data)));
    // Read once here and kept, because machineID, groupID and supportsUniqueMediaType test these
    // bits on each call. If the read fails the bits are 0, and all three then answer as if the
    // model had none of the commands.
    handle->_supportedCPCACommandBits = handle->deviceCapabilities4Byte(SupportedCPCACommands);
    return handle;
}

bool MVXCanonHandle::initializeDevice()
{
    // Works on the block shared with the media, so whatever the library writes there is seen by
    // them as well.
    const QLN_Status status = QLN_Init(block());
    if (status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_Init error %d", int(status));
        return false;
    }
    return true;
}

void MVXCanonHandle::terminateDevice()
{
    QLN_Terminate(block());
}

quint32 MVXCanonHandle::deviceCapabilities4Byte(quint16 number) const
{
    quint32 value = 0;
    uint32_t length = sizeof value;
    const QLN_Status status = QLN_DeviceCapabilities(block(), number, &value, &length);
    // A capability the model lacks is an ordinary answer, so it returns 0 without the warning that
    // other failures get.
    if (status == QLN_ERR_NO_DATA)
        return 0;
    if (status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_DeviceCapabilities error %d", int(status));
        return 0;
    }
    // The length comes from the model's files: a value of another size is not this capability.
    if (length != sizeof value) {
        qCWarning(lcPrinters, "QLN_DeviceCapabilities: dataLength is %u, should be %zu (capability %u ignored)",
                  unsigned(length), sizeof value, unsigned(number));
        return 0;
    }
    return value;
}

quint32 MVXCanonHandle::deviceCapabilities(quint16 number, quint32 *initial) const
{
    const quint32 value = deviceCapabilities4Byte(number);
    // The initial value sits under the next number: asking for 52 reads 53 as well. When the value
    // is 0, *initial is left untouched, so the caller must set it beforehand.
    if (value != 0 && initial)
        *initial = deviceCapabilities4Byte(quint16(number + 1));
    return value;
}

bool MVXCanonHandle::hasHDD() const
{
    // Only the lowest bit counts; other bits in the value do not make a hard disk.
    return deviceCapabilities4Byte(HardDisk) & 0x1;
}

qint16 MVXCanonHandle::machineID() const
{
    // Without the command bit the library is not asked, so an unsupported model answers 0 without
    // a warning. A failed call also gives 0, and the caller cannot tell the two apart.
    if (!(_supportedCPCACommandBits & OutputMachineID))
        return 0;
    uint16_t id = 0;
    if (const QLN_Status status = QLN_OutputMachineID(block(), &id); status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_OutputMachineID error %d", int(status));
        return 0;
    }
    // The 16 bits are kept but read as signed: an id of 40000 comes back as -25536.
    return qint16(id);
}

qint16 MVXCanonHandle::groupID() const
{
    // Guarded like machineID, but by its own bit, so a model may have one id without the other.
    if (!(_supportedCPCACommandBits & ImageProcGroupID))
        return 0;
    uint16_t id = 0;
    if (const QLN_Status status = QLN_ImageProcGroupID(block(), &id); status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_ImageProcGroupID error %d", int(status));
        return 0;
    }
    return qint16(id);
}

bool MVXCanonHandle::supportsUniqueMediaType() const
{
    return _supportedCPCACommandBits & UniqueMediaType;
}

quint32 MVXCanonHandle::panelLanguageBit(const QLocale &locale)
{
    // The part before the underscore is the language: "ru_RU" becomes "RU" and gives 512. The "C"
    // locale becomes "C", matches no row and gives 0.
    const QString code = locale.name().section(u'_', 0, 0).toUpper();
    for (const PanelLanguage &language : kPanelLanguages) {
        if (code == QLatin1String(language.code))
            return language.bit;
    }
    return 0;
}

bool MVXCanonHandle::panelSupportsLanguageUnicode(const QLocale &locale, bool unicode) const
{
    const quint32 languages = deviceCapabilities4Byte(unicode ? PanelLanguagesUnicode : PanelLanguages);
    // A language without a bit contributes 0, so the answer is false whatever the panel reports.
    // The same holds when the capability is missing and languages is 0.
    return (panelLanguageBit(locale) & languages) != 0;
}

std::optional<QList<std::shared_ptr<MVXPrintMediaCanon>>> MVXCanonHandle::mediaTypes() const
{
    uint16_t count = 0;
    // Only a failed count makes the whole answer nullopt; trouble with a single medium below costs
    // just that medium.
    if (const QLN_Status status = QLN_MediaCount(block(), MVXCanonHandle::MediaDatabase, &count); status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_MediaCount error %d", int(status));
        return std::nullopt;
    }
    QList<std::shared_ptr<MVXPrintMediaCanon>> media;
    // The library numbers media from 1, so index 0 is not asked for.
    for (uint16_t index = 1; index <= count; ++index) {
        DEF_QLN_MEDIAID id{};
        if (const QLN_Status status = QLN_MediaID(block(), MVXCanonHandle::MediaDatabase, index, &id); status != QLN_OK) {
            qCWarning(lcPrinters, "QLN_MediaID[%d] error %d", int(index), int(status));
            continue;
        }
        // initWithID gives null when the medium has no readable name, and such a medium is left
        // out. Each one kept holds a share of the block.
        if (auto one = MVXPrintMediaCanon::initWithID(id, _mediaData))
            media.append(std::move(one));
    }
    return media;
}

std::optional<QMap<quint16, MVXCanonHandle::PageSizeRecord>> MVXCanonHandle::pageSizes() const
{
    const std::optional<QByteArray> list = MVXQuillonCall::fetch("QLN_MediaSizeID", [this](void *buffer, uint32_t *length) {
        return int(QLN_MediaSizeID(block(), static_cast<uint16_t *>(buffer), length));
    });
    // Both steps can fail, the fetch and the unpacking of the counted list, and either one ends in
    // nullopt rather than an empty map.
    const std::optional<QList<quint16>> ids = list ? MVXQuillonCall::countedList("QLN_MediaSizeID", *list) : std::nullopt;
    if (!ids)
        return std::nullopt;
    QMap<quint16, PageSizeRecord> sizes;
    for (const quint16 id : *ids) {
        uint32_t record[4] = {};
        if (const QLN_Status status = QLN_MediaSize(block(), id, record); status != QLN_OK) {
            qCWarning(lcPrinters, "QLN_MediaSize error %d", int(status));
            // A size whose record cannot be read is left out and the rest stay, so the map can be
            // smaller than the id list. It is ordered by id, not by the library's order.
            continue;
        }
        sizes.insert(id, {record[0], record[1], record[2], record[3]});
    }
    return sizes;
}

std::optional<QList<std::shared_ptr<MVXPageSize>>> MVXCanonHandle::rolls(bool borderless) const
{
    // The name goes with the fetch and the unpacking, so it has to change together with the call
    // chosen in the lambda.
    const char *function = borderless ? "QLN_Size_SupportedRollWidthBorderless" : "QLN_Size_SupportedRollWidth";
    const std::optional<QByteArray> list = MVXQuillonCall::fetch(function, [this, borderless](void *buffer, uint32_t *length) {
        auto *widths = static_cast<uint16_t *>(buffer);
        return int(borderless ? QLN_Size_SupportedRollWidthBorderless(block(), widths, length)
                              : QLN_Size_SupportedRollWidth(block(), widths, length));
    });
    const std::optional<QList<quint16>> widths = list ? MVXQuillonCall::countedList(function, *list) : std::nullopt;
    if (!widths)
        return std::nullopt;
    QList<std::shared_ptr<MVXPageSize>> sizes;
    for (const quint16 tenths : *widths)
        sizes.append(MVXPageSize::initWithRollWidthCustom(tenths / 10.0, false));
    return sizes;
}

std::optional<QList<std::shared_ptr<MVXPageSize>>> MVXCanonHandle::rollWidths() const
{
    return rolls(false);
}

std::optional<QList<std::shared_ptr<MVXPageSize>>> MVXCanonHandle::borderlessRollWidths() const
{
    return rolls(true);
}

quint16 MVXCanonHandle::trayID(quint16 paperSource) const
{
    uint16_t tray = 0;
    // Returns 0 on failure, so a caller must not take 0 as proof that the library named that tray.
    if (const QLN_Status status = QLN_CPCATrayID(block(), paperSource, &tray); status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_CPCATrayID error %d", int(status));
        return 0;
    }
    return tray;
}

std::optional<MVXCanonHandle::SizeLimits> MVXCanonHandle::mediaSource(quint16 paperSource) const
{
    uint32_t minimum[2] = {};
    uint32_t maximum[2] = {};
    if (const QLN_Status status = QLN_MediaSizeUser(block(), paperSource, minimum, maximum); status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_MediaSizeUser error %d", int(status));
        return std::nullopt;
    }
    // QSize holds signed ints, so larger values are capped: 4294967295 becomes 2147483647 instead
    // of turning into -1.
    const auto size = [](const uint32_t tenths[2]) {
        return QSize(int(std::min<uint32_t>(tenths[0], INT_MAX)), int(std::min<uint32_t>(tenths[1], INT_MAX)));
    };
    return SizeLimits{size(minimum), size(maximum)};
}

MVXCanonHandle::Margins MVXCanonHandle::marginsForSource(quint16 paperSource) const
{
    uint16_t margins[4] = {};
    // On failure all four margins are zero, which looks the same as a source that really has none;
    // only the log shows the difference.
    if (const QLN_Status status = QLN_Size_Margin(block(), paperSource, margins); status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_Size_Margin error %d", int(status));
        return {};
    }
    return {qint16(margins[0]), qint16(margins[1]), qint16(margins[2]), qint16(margins[3])};
}

MVXCanonHandle::Margins MVXCanonHandle::borderlessMarginsForSource(quint16 paperSource) const
{
    uint16_t margins[4] = {};
    // Same layout and same failure answer as marginsForSource, so scaledMargins in the paper
    // source can treat both sets alike.
    if (const QLN_Status status = QLN_Size_MarginBorderless(block(), paperSource, margins); status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_Size_MarginBorderless error %d", int(status));
        return {};
    }
    return {qint16(margins[0]), qint16(margins[1]), qint16(margins[2]), qint16(margins[3])};
}
