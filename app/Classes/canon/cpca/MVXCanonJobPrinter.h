#pragma once

#include <QLocale>

// What the CPCA job asks of a Canon printer model's handle of the printer-media library.
class MVXCanonJobPrinter
{
public:
    virtual ~MVXCanonJobPrinter() = default;
    virtual qint16 machineID() const = 0;
    virtual qint16 groupID() const = 0;
    virtual bool hasHDD() const = 0;
    virtual bool supportsUniqueMediaType() const = 0;
    // Whether the printer's panel shows the locale's language, for Unicode texts or not.
    virtual bool panelSupportsLanguageUnicode(const QLocale &locale, bool unicode) const = 0;
};
