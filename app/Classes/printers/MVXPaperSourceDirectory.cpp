/*
 * Keeps one program-wide pointer to the installed paper source directory and falls back to a
 * directory without printers while that pointer is null, so a caller of shared() gets a usable
 * object either way.
 */
#include "MVXPaperSourceDirectory.h"

#include "platform/NotificationCenter.h"

namespace {

class NoPrinters final : public MVXPaperSourceDirectory
{
public:
    std::optional<MVXPaperSourceInfo> paperSource(const QString &, const QString &, bool) const override
    {
        return std::nullopt;
    }
};

// Hands out the static pointer by reference, so that the assignment in setShared() changes what
// shared() reads next.
const MVXPaperSourceDirectory *&installed()
{
    static const MVXPaperSourceDirectory *directory = nullptr;
    return directory;
}

} // namespace

const MVXPaperSourceDirectory &MVXPaperSourceDirectory::shared()
{
    static const NoPrinters none;
    const MVXPaperSourceDirectory *directory = installed();
    return directory ? *directory : none;
}

void MVXPaperSourceDirectory::setShared(const MVXPaperSourceDirectory *directory)
{
    installed() = directory;
}

void MVXPaperSourceDirectory::announceChange()
{
    platform::NotificationCenter::defaultCenter().post(MVXPaperSourcesChangedNotification, nullptr);
}
