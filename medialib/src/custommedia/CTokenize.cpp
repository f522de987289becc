/*
 * Cuts fields off the front of a working copy, which FirstTokenize resets and NextTokenize uses
 * up.
 */
#include "CTokenize.h"

namespace quillon {

bool CTokenize::FirstTokenize(std::string &token)
{
    _remaining = _source;
    const size_t at = _delimiter.empty() ? std::string::npos : _remaining.find(_delimiter[0]);
    // The working copy stays whole here, so a NextTokenize after this false would give the same
    // text again.
    if (at == std::string::npos) {
        token = _source;
        return false;
    }
    token = _remaining.substr(0, at);
    _remaining.erase(0, at + 1);
    return true;
}

bool CTokenize::NextTokenize(std::string &token)
{
    const size_t at = _delimiter.empty() ? std::string::npos : _remaining.find(_delimiter[0]);
    if (at != std::string::npos) {
        token = _remaining.substr(0, at);
        _remaining.erase(0, at + 1);
        return true;
    }
    // Nothing after a last delimiter is no field: "a\t" yields just "a".
    if (_remaining.empty())
        return false;
    token = _remaining;
    _remaining.clear();
    return true;
}

} // namespace quillon
