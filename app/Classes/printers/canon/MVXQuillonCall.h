#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

// The printer-media library's two-call pattern: the first call (no buffer)
// answers the length needed, the second fills a zeroed buffer of that
// length. Only a status of 1 on both calls counts; any other status is
// logged as "<function> error <status>" and the answer is nullopt. Quiet
// statuses (e.g. "absent") are given back without a log line.
class MVXQuillonCall
{
public:
    // (buffer or nullptr, in: capacity / out: length) -> library status.
    using Call = std::function<int(void *buffer, uint32_t *length)>;

    static std::optional<QByteArray> fetch(const char *function, const Call &call, QList<int> quietStatuses = {});
    // A fetched list of a 16-bit count followed by that many 16-bit values
    // (host byte order); nullopt, logged, when the count runs past the list.
    static std::optional<QList<quint16>> countedList(const char *function, const QByteArray &list);
};
