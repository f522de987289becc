/*
 * Wraps the library's size-then-fill calling pattern and decodes lists of 16-bit words that start
 * with their count. fetch turns any status but QLN_OK into nullopt, logged unless the caller
 * listed it as quiet, and countedList checks the count against the bytes present before reading.
 */
#include "MVXQuillonCall.h"

#include "printers/support/MVXPrintersLog.h"

#include <quillon/quillon.h>

#include <QtEndian>

std::optional<QByteArray> MVXQuillonCall::fetch(const char *function, const Call &call, QList<int> quietStatuses)
{
    uint32_t length = 0;
    int status = call(nullptr, &length);
    QByteArray buffer;
    // A failed size query skips the fill call, so both failures share the exit below.
    if (status == QLN_OK) {
        buffer = QByteArray(qsizetype(length), '\0');
        status = call(buffer.data(), &length);
    }
    if (status != QLN_OK) {
        if (!quietStatuses.contains(status))
            qCWarning(lcPrinters, "%s error %d", function, status);
        return std::nullopt;
    }
    // The fill call says how much it wrote; never more than the buffer holds.
    buffer.truncate(std::min<qsizetype>(qsizetype(length), buffer.size()));
    return buffer;
}

std::optional<QList<quint16>> MVXQuillonCall::countedList(const char *function, const QByteArray &list)
{
    constexpr qsizetype kWord = sizeof(quint16);
    if (list.size() < kWord) {
        qCWarning(lcPrinters, "%s gave a list too short for its count", function);
        return std::nullopt;
    }
    const quint16 count = qFromUnaligned<quint16>(list.constData());
    // The count leaves out its own word: 3 entries need 8 bytes. Longer lists pass, with the extra
    // bytes ignored.
    if (kWord * (qsizetype(count) + 1) > list.size()) {
        qCWarning(lcPrinters, "%s gave %d entries in a list of %lld bytes", function, int(count),
                  static_cast<long long>(list.size()));
        return std::nullopt;
    }
    QList<quint16> values;
    values.reserve(count);
    for (qsizetype i = 1; i <= count; ++i)
        values.append(qFromUnaligned<quint16>(list.constData() + kWord * i));
    return values;
}
