#pragma once

#include "MVXPaperSourceInfo.h"

#include <QString>

#include <optional>

// Posted on the default notification center, without a sender, when the
// answers of the shared directory may have changed: printers configured,
// removed or replaced, their definitions read (at start, after the documents
// the program was opened with). Documents take their margins anew on it.
inline const QString MVXPaperSourcesChangedNotification = QStringLiteral("MVXPaperSourcesChangedNotification");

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
    // Posts MVXPaperSourcesChangedNotification.
    static void announceChange();
};
