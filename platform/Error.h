#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace platform {

// A failure as a value: the domain names the layer that failed ("folvio.cups.ipp",
// "folvio.store", ...), the code is that layer's own status, the description is for people.
struct Error
{
    QString domain;
    int code = 0;
    QString description;

    QString toString() const
    {
        return QStringLiteral("%1 %2: %3").arg(domain).arg(code).arg(description);
    }
};

// Either a value or an Error. Result<void> carries only the error side.
template<typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : _state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return _state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(_state); }
    T &value() & { return std::get<0>(_state); }
    T &&value() && { return std::get<0>(std::move(_state)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<1>(_state); }

    T valueOr(T fallback) const & { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> _state;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : _error(std::move(error)), _failed(true) {}

    bool ok() const { return !_failed; }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return _error; }

private:
    Error _error;
    bool _failed = false;
};

inline Result<void> ResultOk() { return {}; }

} // namespace platform
