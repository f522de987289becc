#pragma once

#include "MVXEpsonHTM/MVXEpsonPluginInterface.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The job data of a print structure with the texts and ink-set bytes it points
// to, built from the job-data dictionary. Owns everything the record points at;
// not copyable or movable, since the record points into the object.
class MVXEpsonJobDataRecord
{
public:
    explicit MVXEpsonJobDataRecord(const QVariantMap &jobData);
    MVXEpsonJobDataRecord(const MVXEpsonJobDataRecord &) = delete;
    MVXEpsonJobDataRecord &operator=(const MVXEpsonJobDataRecord &) = delete;

    const tagJOBDATA *record() const { return &_record; }

    // The most UTF-16 units of each text (owner, document, host, vendor, OS
    // version, media info).
    static constexpr int ownerNameUnits = 64;
    static constexpr int documentNameUnits = 126;
    static constexpr int hostNameUnits = 32;
    static constexpr int vendorInfoUnits = 40;
    static constexpr int osVersionInfoUnits = 10;
    static constexpr int mediaInfoUnits = 10;

    // `text` cut to at most `units` UTF-16 units without splitting a surrogate
    // pair: a character that does not fit whole is left out.
    static QString cutAtWholeCharacters(const QString &text, int units);

private:
    // Copies the cut text under `key` as UTF-8 into `storage` and points the
    // record's text and length fields at it; absent keys leave null and 0.
    void setText(const QVariantMap &jobData, const QString &key, int units, QByteArray &storage, const char *&text,
                 std::int32_t &length);

    tagJOBDATA _record{};
    QByteArray _inkSet;
    QByteArray _ownerName;
    QByteArray _documentName;
    QByteArray _hostName;
    QByteArray _vendorInfo;
    QByteArray _osVersionInfo;
    QByteArray _mediaInfo;
};
