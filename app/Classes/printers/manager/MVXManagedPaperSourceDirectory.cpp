/*
 * Answers a document's paper-source questions by going from the queue name to a configured
 * printer, to its model, to the source of the given name, and copying that source's values into a
 * plain record. A step that finds nothing ends with an empty answer. When the manager's models or
 * configured printers change, an announcement goes out, as earlier answers may no longer hold.
 */
#include "MVXManagedPaperSourceDirectory.h"

#include "printers/manager/MVXManagePrinting.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/papersources/MVXPaperSource.h"

// The manager is the context object of both connections, so they last as long as it does, not as
// long as this directory.
MVXManagedPaperSourceDirectory::MVXManagedPaperSourceDirectory(MVXManagePrinting &manager,
                                                               const platform::UserDefaults &defaults)
    : _manager(manager), _defaults(defaults)
{
    // The manager reads the printers' definitions after it starts, so a
    // document opened with the program asks before they are known.
    QObject::connect(&manager, &MVXManagePrinting::printerModelsChanged, &manager,
                     &MVXPaperSourceDirectory::announceChange);
    QObject::connect(&manager, &MVXManagePrinting::configuredPrintersChanged, &manager,
                     &MVXPaperSourceDirectory::announceChange);
}

std::optional<MVXPaperSourceInfo> MVXManagedPaperSourceDirectory::paperSource(const QString &queueName,
                                                                               const QString &sourceName,
                                                                               bool borderless) const
{
    const std::shared_ptr<MVXPrinter> printer = _manager.printerWithQueueName(queueName);
    if (!printer)
        return std::nullopt;
    const std::shared_ptr<MVXPrinterModel> model = _manager.printerModelWithName(*printer);
    // A null model needs no check of its own: the printer then finds no source.
    const std::shared_ptr<MVXPaperSource> source = printer->paperSourceForName(model.get(), _defaults, sourceName);
    if (!source)
        return std::nullopt;
    MVXPaperSourceInfo info;
    info.name = source->name();
    info.hasCutter = source->hasCutter();
    info.minimumPageSizeMM = source->minimumPageSizeMM();
    info.marginPoints = source->marginPoints(borderless);
    info.marginExtentsPoints = source->marginExtentsPoints(borderless);
    return info;
}
