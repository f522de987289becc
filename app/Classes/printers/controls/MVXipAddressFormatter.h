#pragma once

#include <QValidator>

// The check of an address field where the user types a printer's IPv4
// address with an optional port ("192.168.1.10:9100"). A text that can no
// longer become such an address is Invalid, so the field refuses the key
// that would make it; one that still can (the empty text, "192.") is
// Intermediate; four groups of at most 255 with no port or a port of 1 to
// 65535 are Acceptable. Never changes the text. Any thread.
class MVXipAddressFormatter final : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;

    // Whether `text` can still become an address: only the characters
    // ".1234567890:", at most three dots, none first and no two in a row,
    // at most one colon with a port of at most 65535 after it (read from its
    // leading digits, none reads 0), and every group before the colon at
    // most 255 (leading zeros allowed).
    static bool isPartialStringValid(const QString &text);
    // Whether `text` is a whole address: four groups, an optional port of 1 to 65535.
    static bool isCompleteAddress(const QString &text);
};
