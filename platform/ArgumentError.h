#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// Raised when an object is built without the arguments it cannot work without,
// e.g. "Only initialize with initWithDictionary:". The one exception type the
// model throws on purpose; callers that build from outside data catch it.
class ArgumentError : public std::runtime_error
{
public:
    explicit ArgumentError(const QString &reason) : std::runtime_error(reason.toStdString()) {}

    static constexpr const char *name() { return "MVXArgumentError"; }
    QString reason() const { return QString::fromStdString(what()); }
};

} // namespace platform
