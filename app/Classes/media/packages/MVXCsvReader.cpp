/*
 * Splits semicolon-separated text into records in a single pass over the characters, switching
 * between a quoted and an unquoted state. The file variant reads the bytes under a size cap,
 * decodes them as UTF-8 and hands them to the same parser.
 */
#include "MVXCsvReader.h"

#include "printers/support/MVXSupportDirectories.h"

namespace {

// The lists name a few printers or media; anything far larger is not one.
constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

} // namespace

QList<QStringList> MVXCsvReader::records(const QString &text)
{
    QList<QStringList> result;
    QStringList record;
    QString field;
    bool quoted = false;
    bool recordHasContent = false;
    const auto endRecord = [&] {
        // The flag keeps a line holding just a semicolon, which gives two empty fields. The empty
        // record between the two characters of a CR LF line break is dropped here.
        if (recordHasContent || !field.isEmpty()) {
            record.append(field);
            result.append(record);
        }
        record.clear();
        field.clear();
        recordHasContent = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                field.append(c);
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                field.append(c);
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == u'"') {
            quoted = true;
            recordHasContent = true;
        } else if (c == u';') {
            record.append(field);
            field.clear();
            recordHasContent = true;
        } else if (c == u'\n' || c == u'\r') {
            endRecord();
        } else {
            field.append(c);
        }
    }
    // The last record may lack a line break. A quote left open also ends here, its field holding
    // the rest of the text.
    endRecord();
    return result;
}

std::optional<QList<QStringList>> MVXCsvReader::recordsOfFile(const QString &path)
{
    const auto data = MVXSupportDirectories::readFile(path, kMaxListBytes);
    if (!data)
        return std::nullopt;
    return records(QString::fromUtf8(data.value()));
}
