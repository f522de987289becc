#pragma once

#include "platform/Error.h"

#include <QString>

// Whether the file at `path` can serve as a printing profile of a custom
// media: a local regular file of at most 64 MB that Little CMS reads as an
// RGB output profile. The error says why not.
platform::Result<void> checkCustomMediaProfile(const QString &path);
