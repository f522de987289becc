#pragma once

#include <QString>
#include <QStringView>

// Texts that go into XML printer data (job and media names among them) may
// come from file names, which can hold characters XML 1.0 cannot carry: C0
// controls other than tab, line feed and carriage return, U+FFFE, U+FFFF and
// unpaired surrogates. A writer fed one produces a document no reader
// accepts. Pure functions, any thread.
class MVXXmlText
{
public:
    // True when every character of `text` may appear in an XML 1.0 document.
    static bool isWellFormed(QStringView text);
    // `text` with every character XML cannot carry replaced by U+FFFD.
    static QString wellFormed(const QString &text);
};
