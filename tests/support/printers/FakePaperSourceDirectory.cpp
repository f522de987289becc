/*
 * Answers paper source queries from a table the test fills, keyed by queue name and source name
 * together. Construction puts the object in place as the shared directory and destruction restores
 * the one before, so overlapping instances must end in reverse order of creation.
 */
#include "FakePaperSourceDirectory.h"

FakePaperSourceDirectory::FakePaperSourceDirectory() : _previous(&MVXPaperSourceDirectory::shared())
{
    MVXPaperSourceDirectory::setShared(this);
}

FakePaperSourceDirectory::~FakePaperSourceDirectory()
{
    MVXPaperSourceDirectory::setShared(_previous);
}

void FakePaperSourceDirectory::addPaperSource(const QString &queueName, const QString &sourceName,
                                              const Source &source)
{
    // The entry is stored before the announcement, so listeners that query at once get the new
    // values.
    _sources.insert({queueName, sourceName}, source);
    announceChange();
}

std::optional<MVXPaperSourceInfo> FakePaperSourceDirectory::paperSource(const QString &queueName,
                                                                        const QString &sourceName,
                                                                        bool borderless) const
{
    // An undeclared pair gives no value, unlike a declared source with default margins.
    const auto it = _sources.constFind({queueName, sourceName});
    if (it == _sources.cend())
        return std::nullopt;
    MVXPaperSourceInfo info;
    info.name = sourceName;
    info.hasCutter = it->hasCutter;
    info.minimumPageSizeMM = it->minimumPageSizeMM;
    // Borderless switches margins and extents together; cutter and minimum size stay the same.
    info.marginPoints = borderless ? it->borderlessMargins : it->margins;
    info.marginExtentsPoints = borderless ? it->borderlessMarginExtents : it->marginExtents;
    return info;
}
