#pragma once

#include "platform/Error.h"

#include <QString>

// Puts a freshly unpacked file or folder where an installed one is, by
// renames within one file system, so that the old one stays until the new one
// is in place: `previous` (the installed entry, empty when there is none; its
// name may differ from `target` in case) is first moved to `parking` (inside
// the caller's temporary folder, which the caller then throws away), then
// `fresh` is moved to `target`; when that fails, `previous` is moved back.
// Errors (domain "folvio.files"): the installed entry cannot be moved aside
// ("Cannot replace <previous>"), or the fresh one not into place ("Cannot
// install <target>").
platform::Result<void> renameIntoPlace(const QString &fresh, const QString &target, const QString &previous,
                                       const QString &parking);
