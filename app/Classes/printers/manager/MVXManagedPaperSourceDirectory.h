#pragma once

#include "printers/MVXPaperSourceDirectory.h"

class MVXManagePrinting;

namespace platform {
class UserDefaults;
}

// The document model's questions about paper sources, answered from the
// printer manager's configured printers: the printer serving the queue (or
// one of the model named in the queue name) and its paper source of that name.
//
// GUI thread only.
class MVXManagedPaperSourceDirectory final : public MVXPaperSourceDirectory
{
public:
    // `manager` and `defaults` must outlive the directory.
    MVXManagedPaperSourceDirectory(MVXManagePrinting &manager, const platform::UserDefaults &defaults);

    std::optional<MVXPaperSourceInfo> paperSource(const QString &queueName, const QString &sourceName,
                                                  bool borderless) const override;

private:
    MVXManagePrinting &_manager;
    const platform::UserDefaults &_defaults;
};
