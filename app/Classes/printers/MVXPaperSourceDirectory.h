#pragma once

#include "MVXPaperSourceInfo.h"

#include <optional>

// The paper sources of the configured printers, as the document model asks
// for them: the document derives its printing margins, its smallest page and
// whether it can cut automatically from the source the print settings name.
// The printer manager answers these questions once printers are configured;
// until one is installed with setShared() there are no printers.
//
// GUI thread only, like the model that asks.
class MVXPaperSourceDirectory
{
public:
    virtual ~MVXPaperSourceDirectory() = default;

    // The paper source called `sourceName` of the configured printer that
    // serves the CUPS queue `queueName`, with its margins for normal or
    // borderless printing; nullopt when there is no such printer or source.
    virtual std::optional<MVXPaperSourceInfo> paperSource(const QString &queueName, const QString &sourceName,
                                                          bool borderless) const = 0;

    // The directory the model asks: the one installed, or one without printers.
    static const MVXPaperSourceDirectory &shared();
    // Installs `directory` (not owned; it must outlive its installation);
    // nullptr goes back to the one without printers.
    static void setShared(const MVXPaperSourceDirectory *directory);
};
