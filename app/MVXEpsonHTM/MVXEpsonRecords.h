#pragma once

#include "MVXEpsonHTM/MVXEpsonPluginInterface.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

#include <cstdint>
#include <optional>

// One group of remote commands: a command name, then the low byte of each
// parameter (remoteCommandsAndParameters).
struct MVXEpsonRemoteCommandGroup
{
    QByteArray command;
    QList<int> parameters;
};

// Builders of the halftone plug-in's records from the dictionaries that callers
// hand to MVXEpsonHTM, and of the values that callers put into those
// dictionaries. Pure functions; the print structure itself is MVXEpsonPrintStruct.
//
// Numbers in the dictionaries are read as integers (a fraction is truncated
// toward zero, a missing number is 0) and narrowed to the width of their field.
class MVXEpsonRecords
{
public:
    // The value under `key` as a 64-bit integer; 0 when absent or not a number.
    static qint64 number(const QVariantMap &dict, const QString &key);
    static std::int32_t int32(const QVariantMap &dict, const QString &key);
    static std::uint32_t uint32(const QVariantMap &dict, const QString &key);

    // Trim left margin: millimetres × 360 in single precision, / 25.4 in double,
    // truncated (10 mm → 141).
    static std::int32_t trimLeftMarginFromMillimetres(double millimetres);
    // Density adjustment: 8^(value / 50) × 1024 in single precision, truncated
    // (0 → 1024, 50 → 8192, -50 → 128, 25 → 2896).
    static std::int32_t densityAdjustmentFromValue(double value);

    // The halftone structure of a page from its colour-info dictionary.
    static tagHTSTRUCT3 halftoneStructFromDict(const QVariantMap &colorInfo);
    // The media options from their dictionary: kind 3, one flag bit per value present.
    static tagMEDIAOPT mediaOptStructFromDict(const QVariantMap &mediaOptions);

    // The 12 bytes of a tagCUTCMD (option cut to 16 bits, positions to 32).
    static QByteArray cutCommandAndTopAndBottom(std::int32_t option, qint64 top, qint64 bottom);
    // The 28 bytes of a tagTRIMINFO, each number truncated toward zero.
    static QByteArray trimInfoWithBaseAreaAndBaseAreaExAndLayoutOffset(QSizeF baseArea, QSizeF baseAreaEx,
                                                                       QPointF layoutOffset);
    // A data object holding a tagRCMDSTRUCT: the record (its pointer left null:
    // a data object can move) followed by the command bytes that it counts. For
    // each group: the name's bytes, the parameter count as two bytes (low byte
    // first), the low byte of each parameter.
    static QByteArray remoteCommandsAndParameters(const QList<MVXEpsonRemoteCommandGroup> &commands);

    // The records inside the data objects above; nullopt when the object has not
    // the record's size (for remote commands: when the counted bytes are missing).
    static std::optional<tagCUTCMD> cutCommandFromData(const QByteArray &data);
    static std::optional<tagTRIMINFO> trimInfoFromData(const QByteArray &data);
    static std::optional<QByteArray> remoteCommandBytesFromData(const QByteArray &data);

    // A rectangle in pixels as the plug-in takes it: left = x, top = y,
    // right = x + width, bottom = y + height, each truncated toward zero.
    static _RECT rectFromRect(const QRectF &rect);
};
