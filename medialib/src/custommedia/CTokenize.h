#pragma once

#include <string>

namespace quillon {

// Splits a text at a one-character delimiter, field by field. FirstTokenize starts over from the
// whole text; NextTokenize gives the following fields, and the rest of the text as the last
// one. An empty field between two delimiters is a field.
class CTokenize
{
public:
    CTokenize(std::string source, std::string delimiter)
        : _source(std::move(source)), _remaining(_source), _delimiter(std::move(delimiter))
    {}

    // The text before the first delimiter (true), or the whole text when there is none (false).
    bool FirstTokenize(std::string &token);
    // The text before the next delimiter, else what remains (true); false once nothing remains,
    // leaving token as it was.
    bool NextTokenize(std::string &token);

private:
    std::string _source;
    std::string _remaining;
    std::string _delimiter;
};

} // namespace quillon
