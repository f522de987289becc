#pragma once

#include "platform/Error.h"

#include <QByteArray>

namespace platform {

// Whether QSettings can read the INI file `ini` without harm. QSettings turns
// a value written as "@Variant(…)" back into a QVariant through QDataStream,
// which trusts the counts it reads: a list reserves room for its count before
// it reads one element, so a damaged count asks for tens of gigabytes and
// takes the process down, whichever key is read (QSettings decodes a whole
// section at once).
//
// Every place where such a value could begin, escapes and quotes decoded as
// QSettings decodes them, must hold a value of the types the application
// stores there (lists, maps, strings, string lists, byte arrays, booleans and
// numbers) whose counts and lengths fit in the bytes that follow, nested at
// most `maxSettingsValueDepth` deep; "@DateTime(…)", which the application
// never stores, is refused too. The check looks wider than QSettings will
// (any "=" or "," may start a value), so it can refuse a file QSettings would
// have read safely, never the other way round. The error (domain
// "folvio.settings") names the line. Any thread.
Result<void> checkSettingsFile(const QByteArray &ini);

inline constexpr int maxSettingsValueDepth = 32;

// The settings file is read whole: a larger one is not Folvio's (its own stays
// far below, user layout templates and all) and is not read.
inline constexpr qint64 maxSettingsFileBytes = qint64(16) * 1024 * 1024;

} // namespace platform
