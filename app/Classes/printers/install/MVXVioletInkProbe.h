#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

class MVXXIOHandler;

// Asks an Epson printer that exists with standard and with violet inks
// ("SC-P5000 Series", "SC-P7000 Series", "SC-P9000 Series") which it holds:
// lists the model's ports through the XIO plug-in, opens each port that
// belongs to the printer, switches its status reply on, reads one status
// block and looks for a violet cartridge in the block's ink-cartridge field.
//
// Blocking (it talks to the printer); any one thread at a time.
class MVXVioletInkProbe
{
public:
    enum class Answer {
        StandardInk,
        VioletInk,
        // No port could be asked: no plug-in or port list, no port of this
        // printer, or every status read still failing after the re-sends.
        Unknown,
    };

    // Status-notification command resends per port while status reads fail.
    static constexpr int kStatusResends = 3;
    // Bytes of the status block the plug-in may write into, and those examined.
    static constexpr qsizetype kStatusBlockBytes = 2048;
    static constexpr qsizetype kExaminedStatusBytes = 256;

    // `pluginPath`: the XIO plug-in to load.
    explicit MVXVioletInkProbe(QString pluginPath);
    // "XIO/XIOP.plugin" beside the program.
    static QString defaultPluginPath();

    // Whether `model` comes with violet ink too.
    static bool isVioletCapable(const QString &model);

    // StandardInk at once (the plug-in untouched) for a model without violet
    // variant. `bonjourUrl` is the printer's Bonjour admin URL, whose text
    // holds the serial of its port; empty for a printer found over USB,
    // whose every listed port is asked. Violet when any asked port reports a
    // violet cartridge.
    Answer doesEpsonPrinterContainsVioletInk(const QString &model, const QString &bonjourUrl) const;

    // Sends the status-notification command over `handler` (open); the code
    // of the first plug-in call that failed, else 0. Port type 4 needs its
    // packets tabbed, a flush and the port opened again.
    static std::int32_t enableStatusNotification(int portType, MVXXIOHandler &handler);

    // The 52 bytes that leave packet mode, reset the printer and ask for
    // status replies.
    static QByteArray statusNotificationCommand();

    // Whether the first `kExaminedStatusBytes` of a status block report a
    // violet cartridge: its ink-cartridge field (0F 2D 04) holds 0D 0A first
    // at the start of one of its 4-byte records. Only bytes inside the
    // examined part count, so a field cut short is read as far as it goes.
    static bool statusShowsVioletInk(std::span<const std::uint8_t> block);

private:
    // The answer of one port; Unknown when its status cannot be read.
    Answer probePort(const QByteArray &address, int portType, bool bidirectional) const;

    QString _pluginPath;
};
