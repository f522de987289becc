#include "MVXGlobPattern.h"

MVXGlobPattern::MVXGlobPattern(const QString &pattern) : _pattern(pattern.toCaseFolded()) {}

bool MVXGlobPattern::matches(const QString &text) const
{
    const QString subject = text.toCaseFolded();
    // Greedy match with one backtrack point: the last "*" seen and where the
    // subject stood then. Linear in practice, never exponential.
    qsizetype p = 0;
    qsizetype s = 0;
    qsizetype starAt = -1;
    qsizetype starSubject = 0;
    while (s < subject.size()) {
        if (p < _pattern.size() && (_pattern[p] == u'?' || _pattern[p] == subject[s])) {
            ++p;
            ++s;
        } else if (p < _pattern.size() && _pattern[p] == u'*') {
            starAt = p++;
            starSubject = s;
        } else if (starAt >= 0) {
            p = starAt + 1;
            s = ++starSubject;
        } else {
            return false;
        }
    }
    while (p < _pattern.size() && _pattern[p] == u'*')
        ++p;
    return p == _pattern.size();
}
