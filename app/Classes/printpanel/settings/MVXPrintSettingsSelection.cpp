/*
 * Keeps the print selection consistent along a chain: printer, then media, then quality, then
 * paper source. A change at one link chooses the links below it again, writes the names to the
 * print info and refreshes what depends on them, such as the borderless state. The setters call
 * each other, so each opens a batch and the nested changes go out as one. The quality is held only
 * as an index into the selected media's list, so it has to be looked up again whenever the media
 * changes.
 */
#include "MVXPrintSettings.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "editing/MVXCanvasNotifications.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"

#include "platform/NotificationCenter.h"
#include "platform/store/AttributeValue.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// --- What is selected

std::shared_ptr<MVXPrintQuality> MVXPrintSettings::selectedQuality() const
{
    if (!_selectedMedia)
        return nullptr;
    const MVXPrintMedia::QualityList qualities = _selectedMedia->qualitySettings();
    // An index of -1 stands for no quality. The upper bound matters too: index 3 on a media with
    // two qualities gives null, not a read past the end.
    if (_selectedQualityIndex < 0 || _selectedQualityIndex >= qualities.size())
        return nullptr;
    return qualities.at(_selectedQualityIndex);
}

QList<std::shared_ptr<MVXPaperSource>> MVXPrintSettings::paperSources() const
{
    if (!_selectedPrinter)
        return {};
    return _selectedPrinter->paperSourcesForPrintQuality(selectedModel(), defaults(), selectedQuality().get());
}

bool MVXPrintSettings::isRollPaperSelected() const
{
    return _selectedPaperSource && _selectedPaperSource->isRollBased();
}

bool MVXPrintSettings::isRollPaper() const
{
    // A selected source decides alone, even when it is not a roll; the document is asked only
    // while no source is selected.
    if (_selectedPaperSource)
        return isRollPaperSelected();
    return _document && _document->isRollPaper();
}

QByteArray MVXPrintSettings::selectedICCProfile() const
{
    const std::shared_ptr<MVXPrintQuality> quality = selectedQuality();
    if (!quality || !_selectedPrinter)
        return {};
    return quality->iccProfileForInkSetName(_selectedPrinter->inkSetName(selectedModel()));
}

MVXPrinterModel *MVXPrintSettings::selectedModel() const
{
    return _selectedPrinter ? _printManager.printerModelWithName(*_selectedPrinter).get() : nullptr;
}

platform::UserDefaults &MVXPrintSettings::defaults() const
{
    return _printManager.userDefaults();
}

std::shared_ptr<MVXPaperSource> MVXPrintSettings::defaultPaperSource()
{
    if (!_selectedPrinter)
        return nullptr;
    return _selectedPrinter->defaultPaperSourceForPrintQuality(selectedModel(), defaults(), selectedQuality().get());
}

void MVXPrintSettings::listPrinters()
{
    _listedPrinters = _printManager.configuredPrinters();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Being stable, the sort leaves printers whose descriptions compare equal in the order the
    // manager gave them.
    std::stable_sort(_listedPrinters.begin(), _listedPrinters.end(),
                     [&collator](const std::shared_ptr<MVXPrinter> &a, const std::shared_ptr<MVXPrinter> &b) {
                         return collator.compare(a->printerDescription(), b->printerDescription()) < 0;
                     });
}

// --- The chain

void MVXPrintSettings::setSelectedPrinter(std::shared_ptr<MVXPrinter> printer)
{
    const ChangeBatch batch(*this);
    if (printer == _selectedPrinter)
        return;
    // Stored before the steps below, because the model, media and paper source lookups all read
    // it.
    _selectedPrinter = std::move(printer);
    // Without a printer the document names none.
    writePrintInfo(gen::MVXPrintInfoAttributes::printerName,
                   store::variantUnlessNull(_selectedPrinter ? _selectedPrinter->printingQueueName() : QString()));
    listPrinters();
    // Media goes before the paper source, since the default source depends on the quality that the
    // media choice settles.
    reloadPrintMedia();
    setSelectedPaperSource(defaultPaperSource());
    updateBorderlessEnabled();
    setPrintInfoUndoAction();
    // Emitted here as well, because the profile depends on the printer's ink set and
    // setSelectedMedia() returns early, without a signal, when the media stays the same.
    emit selectedICCProfileChanged();
}

void MVXPrintSettings::reloadPrintMedia()
{
    const ChangeBatch batch(*this);
    MVXPrinterModel *model = selectedModel();
    QString current;
    QString byDefault;
    if (_selectedPrinter) {
        const QList<std::shared_ptr<MVXPrintMedia>> media = _selectedPrinter->mediaTypes(model, defaults());
        _mediaMenu = MVXMediaMenu::build(media, _selectedPrinter->inkSetName(model),
                                         QCoreApplication::translate("MVXPrintViewController", "Common"));
        // The current media's name comes first, so a change of printer can keep the kind of paper;
        // the printer's last used media counts only when none is selected.
        if (_selectedMedia)
            current = _selectedMedia->mediaName();
        else if (const auto last = _selectedPrinter->lastSelectedMedia(model, defaults()))
            current = last->mediaName();
        if (const auto fallback = _selectedPrinter->defaultMediaType(model, defaults()))
            byDefault = fallback->mediaName();
    } else {
        _mediaMenu = MVXMediaMenu();
    }
    const qsizetype chosen = _mediaMenu.indexToSelect(current, byDefault);
    // A negative index means the menu offers nothing to select, which clears the media and with it
    // the quality.
    setSelectedMedia(chosen >= 0 ? _mediaMenu.entries().at(chosen).media : nullptr);
}

void MVXPrintSettings::setSelectedMedia(std::shared_ptr<MVXPrintMedia> media)
{
    const ChangeBatch batch(*this);
    if (media == _selectedMedia)
        return;
    // Must be read before the media is replaced: afterwards the old index would be looked up in
    // the new media's list.
    const std::shared_ptr<MVXPrintQuality> previousQuality = selectedQuality();
    _selectedMedia = std::move(media);
    if (!_selectedMedia) {
        setSelectedQualityIndex(-1);
        updateBorderlessEnabled();
        emit selectedICCProfileChanged();
        return;
    }
    writePrintInfo(gen::MVXPrintInfoAttributes::printMedia, _selectedMedia->mediaName());
    // A quality of the same name as before, else the media's default.
    const qint64 sameName =
        previousQuality ? _selectedMedia->qualitySettingIndexForName(previousQuality->name()) : qint64(-1);
    // If the old quality was at index 2 and the new media lists that name at 0, 0 is selected; if
    // the name is missing, the media's default index is.
    setSelectedQualityIndex(sameName != -1 ? sameName : _selectedMedia->defaultQualitySettingIndex());
    // The printer offers the sources of the media it printed on last.
    if (_selectedPrinter)
        _selectedPrinter->setLastSelectedMediaName(_selectedMedia->mediaName());
    // The list holds shared pointers, so this looks for the same source object, not for one with
    // an equal name.
    if (!paperSources().contains(_selectedPaperSource))
        setSelectedPaperSource(defaultPaperSource());
    updateBorderlessEnabled();
    setPrintInfoUndoAction();
    emit selectedICCProfileChanged();
}

void MVXPrintSettings::setSelectedQualityIndex(qint64 index)
{
    const ChangeBatch batch(*this);
    // An equal index is no reason to return early, as the media may have changed beneath it; it
    // only holds back the profile signal, which setSelectedMedia() emits itself.
    const bool changed = index != _selectedQualityIndex;
    _selectedQualityIndex = index;
    const std::shared_ptr<MVXPrintQuality> quality = selectedQuality();
    // Written whenever the name differs: another media's quality may sit at the same index.
    if (quality)
        writePrintInfo(gen::MVXPrintInfoAttributes::printQuality, quality->name());
    setPrintInfoUndoAction();

    // The source chosen earlier may not go with this quality and the borderless setting; the
    // printer's default then replaces it.
    if (_selectedMedia && _selectedPaperSource &&
        !_selectedMedia->allowsPaperSourceQualityBorderless(*_selectedPaperSource, quality.get(), printBorderless()))
        setSelectedPaperSource(defaultPaperSource());
    // Losing the permission also switches the option off, and a later quality that allows it does
    // not switch it on again.
    _finestDetailsAllowed = quality && quality->allowsFinestDetails();
    if (!_finestDetailsAllowed)
        setPrintFinestDetails(false);
    updateBorderlessEnabled();
    if (changed)
        emit selectedICCProfileChanged();
}

void MVXPrintSettings::setSelectedPaperSource(std::shared_ptr<MVXPaperSource> source)
{
    const ChangeBatch batch(*this);
    if (source == _selectedPaperSource)
        return;
    // Taken before the source is replaced, so that only a switch between roll and non-roll counts
    // below; going from one roll to another does not.
    const bool wasRoll = isRollPaperSelected();
    _selectedPaperSource = std::move(source);
    updateCustomSizeLimits();
    updatePageSizeMenu();
    if (_selectedPaperSource)
        writePrintInfo(gen::MVXPrintInfoAttributes::printSource, _selectedPaperSource->name());
    if (isRollPaperSelected() != wasRoll)
        rollSelectionChanged();
    updateBorderlessEnabled();
    setPrintInfoUndoAction();
}

void MVXPrintSettings::rollSelectionChanged()
{
    const bool roll = isRollPaperSelected();
    // An infinite height is kept only while a roll is selected; otherwise the custom size is taken
    // from the print info's page size.
    if (!roll && std::isinf(_customHeight))
        setCustomWidthAndHeight(_printInfo->pageSize());
    _center.post(MVXPrinterPaperSourceChangeNotification, _document, {{MVXPrinterRollPaperSelectedKey, roll}});
}

void MVXPrintSettings::setPrintFinestDetails(bool finest)
{
    const ChangeBatch batch(*this);
    if (finest == _printFinestDetails)
        return;
    _printFinestDetails = finest;
    writePrintInfo(gen::MVXPrintInfoAttributes::printFinestDetails, finest);
    setPrintInfoUndoAction();
}
