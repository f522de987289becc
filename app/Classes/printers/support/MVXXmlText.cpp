#include "printers/support/MVXXmlText.h"

namespace {

bool allowedCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls `visit(position, length, allowed)` for each character of `text`: a
// surrogate pair is one character of length 2, an unpaired surrogate one of
// length 1 that is not allowed.
template<typename Visit>
void forEachCharacter(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(i, 2, allowedCharacter(QChar::surrogateToUcs4(c, text[i + 1])));
            i += 2;
            continue;
        }
        visit(i, 1, !c.isSurrogate() && allowedCharacter(c.unicode()));
        ++i;
    }
}

} // namespace

bool MVXXmlText::isWellFormed(QStringView text)
{
    bool wellFormed = true;
    forEachCharacter(text, [&](qsizetype, qsizetype, bool allowed) { wellFormed = wellFormed && allowed; });
    return wellFormed;
}

QString MVXXmlText::wellFormed(const QString &text)
{
    if (isWellFormed(text))
        return text;
    QString result;
    result.reserve(text.size());
    forEachCharacter(text, [&](qsizetype at, qsizetype length, bool allowed) {
        if (allowed)
            result.append(QStringView(text).mid(at, length));
        else
            result.append(QChar::ReplacementCharacter);
    });
    return result;
}
