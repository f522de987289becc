/*
 * Keeps a document's print choices in step with its print info in both directions. Start-up reads
 * the stored names while writes are held, writes back what they resolved to without undo, and only
 * then begins to observe. From then on, changes of the print info, the page size and the
 * configured printers arrive through observers and run through the setters, whose writes leave
 * through writePrintInfo(). The counter _heldWrites and a running undo or redo both stop those
 * writes, and nested change batches end in a single changed() signal.
 */
#include "MVXPrintSettings.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printpanel/settings/MVXPrintPanelLog.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The print-info attributes the settings follow.
const QStringList &followedPrintInfoAttributes()
{
    // Built on first use and then shared. A key added here also needs a branch in
    // printInfoChanged() or in the output options, whose follow() ignores keys it does not know.
    static const QStringList keys{gen::MVXPrintInfoAttributes::printerName, gen::MVXPrintInfoAttributes::printMedia,
                                  gen::MVXPrintInfoAttributes::printQuality, gen::MVXPrintInfoAttributes::printSource,
                                  gen::MVXPrintInfoAttributes::printFinestDetails,
                                  gen::MVXPrintInfoAttributes::printBorderless,
                                  gen::MVXPrintInfoAttributes::renderingIntent,
                                  gen::MVXPrintInfoAttributes::blackPointFlags,
                                  gen::MVXPrintInfoAttributes::cropMarkMode,
                                  gen::MVXPrintInfoAttributes::numberOfCopies,
                                  gen::MVXPrintInfoAttributes::pagesAll,
                                  gen::MVXPrintInfoAttributes::pagesFrom,
                                  gen::MVXPrintInfoAttributes::pagesTo};
    return keys;
}

} // namespace

MVXPrintSettings::MVXPrintSettings(MVXDocument *document, MVXManagePrinting &printManager,
                                   platform::NotificationCenter &center, QObject *parent)
    : QObject(parent), _document(document), _printInfo(document ? document->printInfo() : nullptr),
      _printManager(printManager), _center(center),
      _outputOptions(_printInfo, *this, [document] { return document->numberOfPages(); })
{
    // A null document gives a null print info, and start-up would read it at once.
    FOLVIO_ASSERT(_printInfo, return);
    startUp();
}

MVXPrintSettings::~MVXPrintSettings()
{
    // The observers' callbacks capture this object, so they must be gone before it is. After the
    // document has closed this does nothing more.
    removeObservers();
}

// --- Start-up and the print info

void MVXPrintSettings::startUp()
{
    // One batch spans the whole start, so the setters called below do not each announce a change.
    const ChangeBatch batch(*this);
    _updatedInternally = true;
    // Held while the page size and the printers are set up, so that nothing chosen on the way
    // replaces stored values that are still to be read.
    ++_heldWrites;
    _printBorderless = _printInfo->printBorderlessValue();
    const QSizeF pageSize = _document->pageSize();
    setCustomWidthAndHeight(isUsablePageSize(pageSize) ? pageSize : MVXPageSize::defaultPointSize());
    listPrinters();
    // Released before the names are resolved: resolveStoredNames() holds writes itself and writes
    // at its end, which would be dropped if the count were still above zero.
    --_heldWrites;
    resolveStoredNames();

    // The document's own size, taken without writing it back.
    if (isUsablePageSize(pageSize)) {
        _sizeEntry = entryIndexForSize(pageSize);
        // A size the menu does not list gives a negative index, and then no named size is
        // selected.
        _selectedPageSize = _sizeEntry >= 0 ? _sizeMenu.entries().at(_sizeEntry).size : nullptr;
    } else {
        qCWarning(lcPrintPanel, "The document's page size %gx%g is no page; no size is selected",
                  pageSize.width(), pageSize.height());
        _sizeEntry = -1;
    }
    _borderlessEnabled = borderlessEnabled();
    // Observing starts after the resolved names are written, so those writes do not come back as
    // changes.
    startObserving();
    refreshLocale();
    _updatedInternally = false;
}

void MVXPrintSettings::startObserving()
{
    _observing = true;
    for (const QString &key : followedPrintInfoAttributes())
        _observations.push_back(store::observe(_printInfo, key, store::ObserveOption::New,
                                               [this, key](const store::Change &) { printInfoChanged(key); }));
    _observations.push_back(store::observe(_document, MVXDocument::pageSizeKey, store::ObserveOption::New,
                                           [this](const store::Change &) {
                                               // The batch gathers whatever the new page size sets
                                               // off into one announcement.
                                               const ChangeBatch batch(*this);
                                               documentPageSizeChanged();
                                           }));
    connect(&_printManager, &MVXManagePrinting::configuredPrintersChanged, this,
            &MVXPrintSettings::configuredPrintersChanged);
    connect(&_printManager, &MVXManagePrinting::pageSizeRegionsChanged, this, &MVXPrintSettings::updatePageSizeMenu);
    // The manager tells once every printer has dropped its old media.
    connect(&_printManager, &MVXManagePrinting::mediaTypesChanged, this, &MVXPrintSettings::reloadPrintMedia);
    _center.addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr, [this](const platform::Notification &) {
        const ChangeBatch batch(*this);
        refreshLocale();
    });
    // The document is given as the sender, so the closing of another document does not end the
    // observing here.
    _center.addObserver(this, MVXClosingDocumentNotification, _document,
                       [this](const platform::Notification &) { removeObservers(); });
}

void MVXPrintSettings::removeObservers()
{
    // Runs both when the document closes and on destruction; the flag makes the second call
    // harmless.
    if (!_observing)
        return;
    _observing = false;
    _observations.clear();
    disconnect(&_printManager, nullptr, this, nullptr);
    _center.removeObserver(this);
}

void MVXPrintSettings::followPrintInfo()
{
    // Borderless printing is taken first, because printSourceChanged() tests the stored source
    // against it.
    setPrintBorderless(_printInfo->printBorderlessValue());
    // Before the quality, which clears it when it allows no finest details.
    setPrintFinestDetails(_printInfo->printFinestDetailsValue());
    // The names follow the order of the chain: a media is looked up at the selected printer and a
    // quality in the selected media. Read in another order, a name would be sought in the previous
    // selection.
    printerNameChanged(_printInfo->printerName());
    printMediaChanged(_printInfo->printMedia());
    printQualityChanged(_printInfo->printQuality());
    printSourceChanged(_printInfo->printSource());
    documentPageSizeChanged();
    _outputOptions.follow();
}

void MVXPrintSettings::resolveStoredNames()
{
    // Held so that defaults picked on the way do not overwrite names still to be read. A printer's
    // default media, for example, must not replace the stored media name before
    // printMediaChanged() has seen it. Being a counter, the hold can nest.
    ++_heldWrites;
    followPrintInfo();
    --_heldWrites;
    writeResolvedNames();
}

bool MVXPrintSettings::storedPrinterIsWaiting() const
{
    const QString stored = _printInfo->printerName();
    const QList<std::shared_ptr<MVXPrinter>> &waiting = _printManager.unavailablePrinters();
    // True when the document's stored printer is known to the manager but not available yet. The
    // insertion of other printers then leaves the choice open.
    return std::any_of(waiting.cbegin(), waiting.cend(), [&stored](const std::shared_ptr<MVXPrinter> &printer) {
        return printer->printingQueueName() == stored;
    });
}

void MVXPrintSettings::printInfoChanged(const QString &key)
{
    const ChangeBatch batch(*this);
    // Undo and redo restore the print info one attribute after the other:
    // the settings take the whole of it each time and end where it was.
    if (isReplayingUndo()) {
        // Nothing is written back from here, since writesHeld() is true for as long as the replay
        // lasts.
        followPrintInfo();
        return;
    }
    namespace Attribute = gen::MVXPrintInfoAttributes;
    if (key == Attribute::printerName)
        printerNameChanged(_printInfo->printerName());
    else if (key == Attribute::printMedia)
        printMediaChanged(_printInfo->printMedia());
    else if (key == Attribute::printQuality)
        printQualityChanged(_printInfo->printQuality());
    else if (key == Attribute::printSource)
        printSourceChanged(_printInfo->printSource());
    else if (key == Attribute::printFinestDetails)
        setPrintFinestDetails(_printInfo->printFinestDetailsValue());
    else if (key == Attribute::printBorderless)
        setPrintBorderless(_printInfo->printBorderlessValue());
    else
        _outputOptions.follow(key);
}

void MVXPrintSettings::printerNameChanged(const QString &queueName)
{
    if (queueName.isEmpty())
        return;
    const std::shared_ptr<MVXPrinter> printer = _printManager.printerWithQueueName(queueName);
    // The settings' own writes arrive here as well, and the comparison ends that round trip. A
    // name without a configured printer leaves the selection alone.
    if (printer && printer != _selectedPrinter)
        setSelectedPrinter(printer);
}

void MVXPrintSettings::printMediaChanged(const QString &mediaName)
{
    if (!_selectedPrinter || mediaName.isEmpty())
        return;
    // Looked up at the selected printer, so the same name can lead to another media after a change
    // of printer. A name it does not know keeps the current media.
    const std::shared_ptr<MVXPrintMedia> media = _selectedPrinter->mediaTypeForName(selectedModel(), defaults(), mediaName);
    if (media && media != _selectedMedia)
        setSelectedMedia(media);
}

void MVXPrintSettings::printQualityChanged(const QString &qualityName)
{
    if (!_selectedMedia || qualityName.isEmpty())
        return;
    const qint64 index = _selectedMedia->qualitySettingIndexForName(qualityName);
    // A quality the media lacks gives -1 and keeps the current one, as does the index already
    // selected.
    if (index != -1 && index != _selectedQualityIndex)
        setSelectedQualityIndex(index);
}

void MVXPrintSettings::printSourceChanged(const QString &sourceName)
{
    if (!_selectedPrinter || sourceName.isEmpty())
        return;
    const std::shared_ptr<MVXPaperSource> source =
        _selectedPrinter->paperSourceForName(selectedModel(), defaults(), sourceName);
    if (!source || source == _selectedPaperSource)
        return;
    // Without a media nothing refuses the source.
    const bool allowed =
        !_selectedMedia || _selectedMedia->allowsPaperSourceQualityBorderless(*source, selectedQuality().get(),
                                                                              printBorderless());
    // A source that is refused by media, quality or borderless printing is replaced by the
    // default, unlike an unknown name, which changes nothing.
    setSelectedPaperSource(allowed ? source : defaultPaperSource());
}

void MVXPrintSettings::configuredPrintersChanged(const MVXConfiguredPrintersChange &change)
{
    const ChangeBatch batch(*this);
    // The list is renewed for each kind of change, before a new selection is made from it.
    listPrinters();
    switch (change.kind) {
    case MVXConfiguredPrintersChange::Kind::Removal:
        // Removing a printer that is not selected leaves the selection alone. Otherwise the first
        // remaining printer takes over, or none when the list is empty.
        if (change.oldPrinters.contains(_selectedPrinter)) {
            const QList<std::shared_ptr<MVXPrinter>> &remaining = _printManager.configuredPrinters();
            setSelectedPrinter(remaining.isEmpty() ? nullptr : remaining.first());
        }
        break;
    case MVXConfiguredPrintersChange::Kind::Insertion:
        // A start reads the printers' models after the document opened: its
        // printers join one by one, and the document keeps its own printer,
        // media, quality and source once that printer is among them (until
        // then another of its model would stand in for it).
        if (_selectedPrinter || change.newPrinters.isEmpty() || storedPrinterIsWaiting())
            break;
        // The document's own names are tried first. Only when they lead to no printer is the first
        // of the new ones chosen.
        resolveStoredNames();
        if (!_selectedPrinter)
            setSelectedPrinter(change.newPrinters.first());
        break;
    case MVXConfiguredPrintersChange::Kind::Replacement:
        if (change.oldPrinters.contains(_selectedPrinter)) {
            // The printer object stays selected while its media may have changed, so the media are
            // read again before the source is checked.
            reloadPrintMedia();
            // A printer set up as another model has other paper sources.
            if (!paperSources().contains(_selectedPaperSource))
                setSelectedPaperSource(defaultPaperSource());
            setPrintInfoUndoAction();
        }
        break;
    }
}

bool MVXPrintSettings::isReplayingUndo() const
{
    const platform::UndoManager *undo = undoManager();
    // Without an undo manager nothing can be replaying.
    return undo && (undo->isUndoing() || undo->isRedoing());
}

bool MVXPrintSettings::writesHeld() const
{
    // A write during undo or redo would alter the very print info that is being restored.
    return _heldWrites > 0 || isReplayingUndo();
}

platform::UndoManager *MVXPrintSettings::undoManager() const
{
    const store::ManagedObjectContext *context = _printInfo ? _printInfo->managedObjectContext() : nullptr;
    return context ? context->undoManager() : nullptr;
}

void MVXPrintSettings::writePrintInfo(const QString &key, const QVariant &value)
{
    // Equal values are skipped, so that setting an option to what it already is leaves no undo
    // step behind.
    if (writesHeld() || _printInfo->valueForKey(key) == value)
        return;
    // A refused write is logged and does not set _unnamedWrites, so it gives no step a name.
    if (const platform::Result<void> written = _printInfo->setValueForKey(key, value); !written) {
        qCWarning(lcPrintPanel, "The print settings keep their %s: %s", qPrintable(key),
                  qPrintable(written.error().description));
        return;
    }
    _unnamedWrites = true;
}

void MVXPrintSettings::endChange()
{
    // With one batch inside another the depth goes from 2 to 1 in silence and only the step from 1
    // to 0 emits.
    if (--_batchDepth == 0)
        emit changed();
}

void MVXPrintSettings::setPrintInfoUndoAction()
{
    // Setters call this whether or not they wrote anything; the flag keeps an unrelated earlier
    // step from being renamed.
    if (!_unnamedWrites)
        return;
    _unnamedWrites = false;
    platform::UndoManager *undo = undoManager();
    // During undo and redo the step being replayed keeps its own name.
    if (undo && !undo->isUndoing() && !undo->isRedoing())
        undo->setActionName(QCoreApplication::translate("Localizable", "Change Print Settings"));
}

void MVXPrintSettings::writeResolvedNames()
{
    namespace Attribute = gen::MVXPrintInfoAttributes;
    // Resolving names is no action of the user, so these writes are kept out of the undo history.
    const store::UndoRegistrationBlocker noUndo(_printInfo->managedObjectContext());
    // With nothing selected the stored name is left as it is. A document whose printer is not
    // configured yet can thus still find it when the printer joins.
    if (_selectedPrinter)
        writePrintInfo(Attribute::printerName, _selectedPrinter->printingQueueName());
    if (_selectedMedia)
        writePrintInfo(Attribute::printMedia, _selectedMedia->mediaName());
    if (const std::shared_ptr<MVXPrintQuality> quality = selectedQuality())
        writePrintInfo(Attribute::printQuality, quality->name());
    if (_selectedPaperSource)
        writePrintInfo(Attribute::printSource, _selectedPaperSource->name());
    if (_printInfo->printFinestDetails())
        writePrintInfo(Attribute::printFinestDetails, _printFinestDetails);
    // The writes above set the flag. Left standing, it would make the next
    // setPrintInfoUndoAction() name a step that has nothing to do with them.
    _unnamedWrites = false;
}
