#pragma once

#include "printing/operation/MVXPrintOperation.h"

#include "platform/Error.h"

#include <QVariantMap>

#include <functional>
#include <optional>

class MVXMainDocumentViewController;

// Prints a document window's pages: a print run over the window's canvas
// (MVXDocumentPrintSource) on a thread of its own, so the GUI thread stays
// free to draw the bands. While it goes on the window is kept from closing
// (MVXPrintRunGuard). The printer's language is chosen by
// MVXDocumentPrintEncoders. The run keeps itself alive until it has ended.
// GUI thread only.
class MVXDocumentPrintRun
{
public:
    // Readies the operation before it runs (progress block, preview, encoders).
    using Setup = std::function<void(MVXPrintOperation &)>;
    // On the GUI thread once the run has ended and the window may close.
    using Completion = std::function<void(MVXPrintOperation::Outcome, const std::optional<platform::Error> &)>;

    MVXDocumentPrintRun() = delete;

    // Starts printing with `configuration` (MVXPrintConfiguration), colour
    // managed into the profile the printer's language loaded (see
    // MVXPrintEncoder::outputProfile); false, doing nothing, while a run of
    // the same canvas is still going on.
    static bool start(MVXMainDocumentViewController &canvas, QVariantMap configuration, const Setup &setup,
                      Completion completion);
};
