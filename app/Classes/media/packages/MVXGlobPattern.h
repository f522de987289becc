#pragma once

#include <QString>

// A pattern of the package lists: "*" matches any run of characters, "?" any
// one character, everything else itself, without regard to case. There is no
// escape and no character class, so a pattern from a downloaded file can never
// mean more than that.
class MVXGlobPattern
{
public:
    explicit MVXGlobPattern(const QString &pattern);

    bool matches(const QString &text) const;

private:
    QString _pattern;
};
