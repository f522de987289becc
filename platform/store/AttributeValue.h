#pragma once

#include "AttributeDescription.h"

#include "platform/Error.h"

#include <QVariant>

#include <optional>

namespace store {

// Where a value comes from. Values from outside (template dictionaries in the
// user defaults, resources) must be finite numbers; the program may store
// +/-infinity (roll paper has an infinite page height). NaN is never a value.
enum class ValueSource { Program, Outside };

// The value converted to the attribute's in-memory type (see AttributeType),
// or an error naming the attribute and the reason. An invalid QVariant (no
// value) passes for the program and is refused from outside.
platform::Result<QVariant> coerceAttributeValue(const AttributeDescription &attribute, const QVariant &value,
                                                ValueSource source);

// Stored values compare equal: same type and same value; "no value" equals only itself.
bool attributeValuesEqual(const QVariant &a, const QVariant &b);

// Helpers of the generated typed accessors: an optional scalar from a stored
// value and back.
template<typename T>
std::optional<T> optionalScalar(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    return value.value<T>();
}

template<typename T>
QVariant variantFromOptional(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A null string, an empty byte array, an invalid date or colour means "no value".
template<typename T>
QVariant variantUnlessNull(const T &value)
{
    if constexpr (requires { value.isNull(); })
        return value.isNull() ? QVariant() : QVariant::fromValue(value);
    else
        return value.isValid() ? QVariant::fromValue(value) : QVariant();
}

} // namespace store
