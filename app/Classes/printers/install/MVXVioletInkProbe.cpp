/*
 * Finds out through the XIO plug-in whether an Epson printer holds violet ink. The public question
 * gets the model's ports from MakeXIOPortInfo, drops those whose serial the Bonjour URL does not
 * contain and merges what probePort answers for the rest. probePort first tries a plain status
 * read; only when that fails does it send the status-notification command and read again.
 * statusShowsVioletInk then judges the bytes alone, without a printer. The object keeps nothing
 * but the plug-in path, so each port gets a handler of its own that is opened and closed within
 * one call.
 */
#include "MVXVioletInkProbe.h"

#include "epson/xio/MVXXIOHandler.h"
#include "epson/xio/MakeXIOPortInfo.h"
#include "media/manager/MVXPropertyList.h"
#include "printers/support/MVXPrintersLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The XIO plug-in's port type whose packets need tabbing and a reopen.
constexpr int kPacketPortType = 4;

// statusShowsVioletInk searches the block for the first marker, then at most 44 bytes behind it,
// eleven records of 4 bytes, for the second.
constexpr std::array<std::uint8_t, 3> kInkCartridgeField{0x0F, 0x2D, 0x04};
constexpr std::array<std::uint8_t, 2> kVioletCartridge{0x0D, 0x0A};
constexpr qsizetype kInkCartridgeRecordsBytes = 44;
constexpr qsizetype kInkCartridgeRecordBytes = 4;

// Handed to each MVXXIOHandler as its status callback: it logs a non-zero code and passes the code
// back unchanged. A null text is replaced because "%s" must not get a null pointer.
std::int32_t reportPrinterStatus(void *, std::int32_t code, const char *text)
{
    if (code != 0)
        qCInfo(lcPrinters, "Printer status: %s", text != nullptr ? text : "");
    return code;
}

// The serial number of a port: the "SERN:" entry of the property list its
// address is, up to the first "."; empty when there is none.
QString serialOfPort(const QByteArray &address)
{
    // An unreadable list and a missing entry both end as an empty string, which makes the caller
    // skip the port. An entry "AB12.x" gives "AB12".
    const platform::Result<QVariant> list = MVXPropertyList::read(address);
    if (!list)
        return {};
    const QString serial = list.value().toMap().value(QStringLiteral("SERN:")).toString();
    return serial.section(QLatin1Char('.'), 0, 0);
}

// Gives the end of `bytes` when the marker does not occur; the iterator belongs to the caller's
// bytes, so it can be compared with their end and measured from their start.
template<std::size_t N>
std::span<const std::uint8_t>::iterator find(std::span<const std::uint8_t> bytes,
                                             const std::array<std::uint8_t, N> &marker)
{
    return std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
}

} // namespace

MVXVioletInkProbe::MVXVioletInkProbe(QString pluginPath) : _pluginPath(std::move(pluginPath)) {}

QString MVXVioletInkProbe::defaultPluginPath()
{
    // applicationDirPath() needs an existing QCoreApplication, so this must not be called before
    // the application object is made.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("XIO/XIOP.plugin"));
}

bool MVXVioletInkProbe::isVioletCapable(const QString &model)
{
    // Whole names are compared, case included: "SC-P5000" without " Series" does not count.
    return model == QLatin1String("SC-P5000 Series") || model == QLatin1String("SC-P7000 Series") ||
           model == QLatin1String("SC-P9000 Series");
}

MVXVioletInkProbe::Answer MVXVioletInkProbe::doesEpsonPrinterContainsVioletInk(const QString &model,
                                                                               const QString &bonjourUrl) const
{
    if (!isVioletCapable(model))
        return Answer::StandardInk;
    const QByteArray pluginPath = _pluginPath.toUtf8();
    const QVariantMap request{
        {QStringLiteral("InfoPrinterList"),
         QVariantList{QVariantMap{{QStringLiteral("InfoPrinterName"), model},
                                  {QStringLiteral("InfoInterface"), QStringLiteral("9")},
                                  {QStringLiteral("InfoAttribute"), QStringLiteral("4E")}}}},
        {QStringLiteral("InfoXIOPluginPath"), _pluginPath}};
    // Declared outside the block so that the list outlives `portInfo`, which is destroyed before
    // the first port is opened.
    QVariantList ports;
    {
        const MakeXIOPortInfo portInfo(request, pluginPath.constData());
        const std::optional<QVariantMap> list = portInfo.GetList();
        // A missing list must not pass for StandardInk: Unknown lets the caller tell "not asked"
        // from "no violet found".
        if (!list || !list->contains(QStringLiteral("InfoPrinterList"))) {
            qCWarning(lcPrinters, "The Epson port list is not available: %s", qPrintable(_pluginPath));
            return Answer::Unknown;
        }
        ports = list->value(QStringLiteral("InfoPrinterList")).toList();
    }

    // The answers rank Unknown, StandardInk, VioletInk, and a port can only raise the result:
    // StandardInk, Unknown, VioletInk in turn give VioletInk, while Unknown, StandardInk, Unknown
    // give StandardInk.
    Answer answer = Answer::Unknown;
    for (const QVariant &entry : std::as_const(ports)) {
        const QVariantMap port = entry.toMap();
        const QByteArray address = port.value(QStringLiteral("InfoAddress")).toByteArray();
        if (!bonjourUrl.isEmpty()) {
            // Without a serial every URL would "contain" it: such a port
            // cannot be told to be this printer.
            const QString serial = serialOfPort(address);
            if (serial.isEmpty() || !bonjourUrl.contains(serial, Qt::CaseInsensitive))
                continue;
        }
        const Answer portAnswer = probePort(address, port.value(QStringLiteral("InfoIOXType")).toInt(),
                                            port.value(QStringLiteral("InfoBiDType")).toInt() != 0);
        if (portAnswer == Answer::VioletInk || (portAnswer == Answer::StandardInk && answer == Answer::Unknown))
            answer = portAnswer;
    }
    return answer;
}

MVXVioletInkProbe::Answer MVXVioletInkProbe::probePort(const QByteArray &address, int portType,
                                                       bool bidirectional) const
{
    // Only a warning: the port is probed all the same, and the status read decides.
    if (!bidirectional)
        qCWarning(lcPrinters, "Warning: no bidirectional communication supported! It is not possible to receive "
                              "Status notifications by Status() and response by Read().");
    // Declared before the handler, so the path's bytes are still there when the handler is
    // destroyed.
    const QByteArray pluginPath = _pluginPath.toUtf8();
    MVXXIOHandler handler(address, &reportPrinterStatus, nullptr, pluginPath.constData());
    handler.Open();
    // The buffer has the full size the plug-in may write, although only its first 256 bytes are
    // examined; a smaller one could be overrun.
    std::vector<std::uint8_t> block(kStatusBlockBytes, 0);
    bool read = handler.Status(block.data()) == 0;
    // One plain read and up to three resends make at most four reads. The code of the resend is
    // not looked at, since the next Status() shows whether it helped.
    for (int resend = 0; !read && resend < kStatusResends; ++resend) {
        enableStatusNotification(portType, handler);
        read = handler.Status(block.data()) == 0;
    }
    handler.Close();
    if (!read) {
        qCWarning(lcPrinters, "The printer's status could not be read");
        return Answer::Unknown;
    }
    // A block that was read but has no ink-cartridge field counts as StandardInk; Unknown is kept
    // for ports that gave no block.
    return statusShowsVioletInk(std::span(block).first(kExaminedStatusBytes)) ? Answer::VioletInk
                                                                              : Answer::StandardInk;
}

std::int32_t MVXVioletInkProbe::enableStatusNotification(int portType, MVXXIOHandler &handler)
{
    const bool packets = portType == kPacketPortType;
    if (packets) {
        if (const std::int32_t code = handler.Tab(); code != 0)
            return code;
    }
    const QByteArray command = statusNotificationCommand();
    // Write() takes the length by address, so it needs a variable rather than the size itself.
    std::uint64_t count = std::uint64_t(command.size());
    if (const std::int32_t code = handler.Write(command.constData(), &count); code != 0)
        return code;
    if (packets) {
        if (const std::int32_t code = handler.Tab(); code != 0)
            return code;
    }
    // Both kinds of port are flushed, packet ports with 1 and the others with 0.
    if (const std::int32_t code = handler.Flush(packets ? 1 : 0); code != 0)
        return code;
    if (!packets)
        return 0;
    // The same handler object is reopened, so probePort can go on reading from it; the result of
    // Open() becomes the result of the whole command.
    handler.Close();
    return handler.Open();
}

QByteArray MVXVioletInkProbe::statusNotificationCommand()
{
    static const QByteArray command = [] {
        // Pieces with zero bytes are given with their lengths, because a plain C string would end
        // at the first zero. The lengths add up to 5 + 12 + 10 + 2 + 13 + 6 + 4 = 52.
        QByteArray bytes("\x00\x00\x00\x1B\x01", 5);
        bytes += "@EJL 1284.4\n";
        bytes += "@EJL     \n";
        bytes += QByteArray("\x1B\x40", 2);
        bytes += QByteArray("\x1B\x28\x52\x08\x00\x00", 6) + "REMOTE1";
        bytes += QByteArray("ST\x02\x00\x00\x11", 6);
        bytes += QByteArray("\x1B\x00\x00\x00", 4);
        return bytes;
    }();
    return command;
}

bool MVXVioletInkProbe::statusShowsVioletInk(std::span<const std::uint8_t> block)
{
    // first() requires a count within the span, so a block shorter than 256 bytes is taken whole.
    const auto examined = block.first(std::min<std::size_t>(block.size(), kExaminedStatusBytes));
    const auto field = find(examined, kInkCartridgeField);
    if (field == examined.end()) {
        qCWarning(lcPrinters, "Ink Cartridge Notification not found!");
        return false;
    }
    // With the marker at offset 240 the records start at 243, leaving 13 of the 256 bytes; 13 is
    // then taken instead of 44.
    const auto recordsStart = field + kInkCartridgeField.size();
    const auto available = std::distance(recordsStart, examined.end());
    const auto records = std::span(recordsStart, std::min<std::ptrdiff_t>(available, kInkCartridgeRecordsBytes));
    const auto violet = find(records, kVioletCartridge);
    // The distance check rejects a pair that lies inside a record or across two: a match at offset
    // 8 is a record start, one at offset 6 (remainder 2) is not.
    return violet != records.end() && std::distance(records.begin(), violet) % kInkCartridgeRecordBytes == 0;
}
