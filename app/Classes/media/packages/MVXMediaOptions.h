#pragma once

#include <QString>

#include <array>
#include <optional>

// The advanced media settings of the media XML: the element that holds each
// one, its key (the element name after the last ":"), the printer family it
// is written for and the default, which is never written.
class MVXMediaOptions
{
public:
    // The printer families whose settings a media XML entry may hold.
    enum class Family { Epson, Canon, Other };

    struct Option
    {
        const char *element;
        const char *key;
        bool epson;
        bool canon;
        int defaultValue;

        bool isWrittenFor(Family family) const
        {
            return (family == Family::Epson && epson) || (family == Family::Canon && canon);
        }
    };

    // In the order they are written.
    static const std::array<Option, 13> &all();
    // The option of the element named `element`, or nullopt for any other name.
    static std::optional<Option> forElement(const QString &element);
};
