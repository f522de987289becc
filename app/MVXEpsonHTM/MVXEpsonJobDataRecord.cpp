/*
 * Turns a job-data dictionary into the flat record a plug-in reads. The constructor copies each
 * value into a byte array of the object and points the record at it, so the arrays must not change
 * afterwards.
 */
#include "MVXEpsonJobDataRecord.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"

MVXEpsonJobDataRecord::MVXEpsonJobDataRecord(const QVariantMap &jobData)
{
    _record.kind = 4;
    if (jobData.contains(MVXEpsonInkSetData)) {
        const QVariantList elements = jobData.value(MVXEpsonInkSetData).toList();
        // Only the low byte of each element is kept: 300 becomes 44 and -1 becomes 255.
        for (const QVariant &element : elements)
            _inkSet.append(char(element.toLongLong() & 0xFF));
        // Taken after the loop, as appending can move the bytes.
        _record.inkSetData = reinterpret_cast<const std::uint8_t *>(_inkSet.constData());
        _record.inkSetDataLength = static_cast<std::int32_t>(_inkSet.size());
    }
    setText(jobData, MVXEpsonOwnerName, ownerNameUnits, _ownerName, _record.ownerName, _record.ownerNameLength);
    setText(jobData, MVXEpsonDocumentName, documentNameUnits, _documentName, _record.documentName,
            _record.documentNameLength);
    setText(jobData, MVXEpsonHostName, hostNameUnits, _hostName, _record.hostName, _record.hostNameLength);
    _record.hostNameType = MVXEpsonRecords::int32(jobData, MVXEpsonHostNameType);
    _record.jobID = MVXEpsonRecords::uint32(jobData, MVXEpsonJobID);
    setText(jobData, MVXEpsonVenderInfo, vendorInfoUnits, _vendorInfo, _record.vendorInfo, _record.vendorInfoLength);
    setText(jobData, MVXEpsonOSVerInfo, osVersionInfoUnits, _osVersionInfo, _record.osVersionInfo,
            _record.osVersionInfoLength);
    setText(jobData, MVXEpsonMediaInfo, mediaInfoUnits, _mediaInfo, _record.mediaInfo, _record.mediaInfoLength);
}

QString MVXEpsonJobDataRecord::cutAtWholeCharacters(const QString &text, int units)
{
    if (text.size() <= units)
        return text;
    int end = units;
    // With 64 units, a pair at indexes 63 and 64 would be split, so the cut moves back to 63.
    if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
        --end;
    return text.left(end);
}

void MVXEpsonJobDataRecord::setText(const QVariantMap &jobData, const QString &key, int units, QByteArray &storage,
                              const char *&text, std::int32_t &length)
{
    if (!jobData.contains(key))
        return;
    storage = cutAtWholeCharacters(jobData.value(key).toString(), units).toUtf8();
    text = storage.constData(); // NUL-terminated: QByteArray keeps a terminator
    // Counts UTF-8 bytes, while the limit counts UTF-16 units: 64 letters "é" pass uncut and give
    // 128.
    length = static_cast<std::int32_t>(storage.size());
}
