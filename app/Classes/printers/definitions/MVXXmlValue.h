#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// How attribute values and texts of printer-definition and media XML read.
// Each reads from the start of the text and ignores what follows what it
// understands ("12.5cm" is 12.5); a value that does not read gives the stated
// "none" value. Pure functions, any thread.
class MVXXmlValue
{
public:
    // Leading blanks, an optional sign, then a decimal number as a 32-bit
    // float; 0 when there is none or it is not finite.
    static float number(QStringView text);
    // Leading blanks, an optional sign, then decimal digits as a 32-bit
    // signed integer (clamped at its limits); 0 when there are none.
    static qint32 integer(QStringView text);
    // True when, after leading blanks, the text begins with Y, y, T, t or a
    // digit 1 to 9, a sign and leading zeros skipped ("0010" is true).
    static bool boolean(QStringView text);
    // Leading blanks, an optional "0x"/"0X", then hexadecimal digits as an
    // unsigned 32-bit value (clamped); nullopt when there are no digits.
    static std::optional<quint32> hexadecimal(QStringView text);
    // Hexadecimal numbers separated by white space, up to the first item that
    // does not read ("0A 0B 1f" is 10, 11, 31).
    static QList<quint32> hexadecimalList(QStringView text);

private:
    // The text after leading white space, with one '+' or '-' taken off.
    static QStringView afterSign(QStringView text, bool *negative);
};
