#pragma once

#include <QString>

// The error domain of a print run and of what it prints from: the operation (codes 1–5, 10), the
// pages of a document (6, 7) and the print configuration (8, 11, and 9 for its ICC profile).
inline const QString MVXPrintErrorDomain = QStringLiteral("folvio.print");
