/*
 * Keeps the palette's chain of choices consistent: printer, then media, then quality, then paper
 * source. Each setter stores its choice, writes its name or value into the print info, refreshes
 * the controls that show it and calls the setters that depend on it, so one change of printer can
 * run through the whole chain. The lists of qualities and sources are asked for anew each time, so
 * the answers depend on what is selected at that moment and the order of the steps matters. The
 * show methods at the end only bring the pop-ups and the check box in line with the selection.
 */
#include "MVXPrintViewController.h"
#include "printpanel/palette/MVXPrintPaletteLayout.h"

#include "canvas/MVXCanvasNotifications.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printpanel/palette/MVXMediaItemDelegate.h"

#include "platform/NotificationCenter.h"
#include "platform/store/AttributeValue.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

// --- What is selected

std::shared_ptr<MVXPrintQuality> MVXPrintViewController::selectedQuality() const
{
    if (!_selectedMedia)
        return nullptr;
    const MVXPrintMedia::QualityList qualities = _selectedMedia->qualitySettings();
    // The index outlives a change of media, whose list may be shorter. With three qualities, an
    // index of -1 or 3 gives null instead of reading outside the list.
    if (_selectedQualityIndex < 0 || _selectedQualityIndex >= qualities.size())
        return nullptr;
    return qualities.at(_selectedQualityIndex);
}

QList<std::shared_ptr<MVXPaperSource>> MVXPrintViewController::paperSources() const
{
    if (!_selectedPrinter)
        return {};
    // The answer depends on the quality as well as the printer, so a list fetched before a change
    // of quality must not be used after it. Without a quality, null is passed on.
    return _selectedPrinter->paperSourcesForPrintQuality(selectedModel(), defaults(), selectedQuality().get());
}

bool MVXPrintViewController::isRollPaperSelected() const
{
    return _selectedPaperSource && _selectedPaperSource->isRollBased();
}

QByteArray MVXPrintViewController::selectedICCProfile() const
{
    const std::shared_ptr<MVXPrintQuality> quality = selectedQuality();
    if (!quality || !_selectedPrinter)
        return {};
    return quality->iccProfileForInkSetName(_selectedPrinter->inkSetName(selectedModel()));
}

MVXPrinterModel *MVXPrintViewController::selectedModel() const
{
    return _selectedPrinter ? _printManager.printerModelWithName(*_selectedPrinter).get() : nullptr;
}

platform::UserDefaults &MVXPrintViewController::defaults() const
{
    return _printManager.userDefaults();
}

std::shared_ptr<MVXPaperSource> MVXPrintViewController::defaultPaperSource()
{
    if (!_selectedPrinter)
        return nullptr;
    return _selectedPrinter->defaultPaperSourceForPrintQuality(selectedModel(), defaults(), selectedQuality().get());
}

// --- The chain

void MVXPrintViewController::setSelectedPrinter(std::shared_ptr<MVXPrinter> printer)
{
    // Compared by identity, not by queue name: another object for the same queue counts as a new
    // printer.
    if (printer == _selectedPrinter)
        return;
    _selectedPrinter = std::move(printer);
    // Without a printer the document names none.
    writePrintInfo(gen::MVXPrintInfoAttributes::printerName,
                   store::variantUnlessNull(_selectedPrinter ? _selectedPrinter->printingQueueName() : QString()));
    showPrinters();
    // The media come before the source: choosing the media also settles the quality, and the
    // default source is asked for with that quality.
    reloadPrintMedia();
    // Needed even after the media reload, because setSelectedMedia() returns early for an
    // unchanged media and then checks no source.
    setSelectedPaperSource(defaultPaperSource());
    updateBorderlessEnabled();
    setPrintInfoUndoAction();
    emit selectedICCProfileChanged();
    emit printSettingsChanged();
}

void MVXPrintViewController::reloadPrintMedia()
{
    MVXPrinterModel *model = selectedModel();
    QString current;
    QString byDefault;
    if (_selectedPrinter) {
        const QList<std::shared_ptr<MVXPrintMedia>> media = _selectedPrinter->mediaTypes(model, defaults());
        _mediaMenu = MVXMediaMenu::build(media, _selectedPrinter->inkSetName(model), tr("Common"));
        // The name of the media selected so far goes first; the one the printer remembers is asked
        // for only when nothing is selected. Names are used because the selected media may come
        // from another printer.
        if (_selectedMedia)
            current = _selectedMedia->mediaName();
        else if (const auto last = _selectedPrinter->lastSelectedMedia(model, defaults()))
            current = last->mediaName();
        if (const auto fallback = _selectedPrinter->defaultMediaType(model, defaults()))
            byDefault = fallback->mediaName();
    } else {
        _mediaMenu = MVXMediaMenu();
    }

    {
        // Filling an empty combo box makes its first row current. Unblocked, that would be
        // signalled as if the user had chosen a media.
        const QSignalBlocker blocker(_paperStockPopUp);
        _paperStockPopUp->clear();
        auto *rows = qobject_cast<QStandardItemModel *>(_paperStockPopUp->model());
        // Headings get a row as well, so a row of the pop-up and an index into the menu's entries
        // are the same number. showMedia() relies on this.
        for (const MVXMediaMenu::Entry &entry : _mediaMenu.entries()) {
            _paperStockPopUp->addItem(entry.title);
            QStandardItem *row = rows ? rows->item(rows->rowCount() - 1) : nullptr;
            if (!row)
                continue;
            if (entry.kind == MVXMediaMenu::Entry::Kind::Heading) {
                // A heading chooses nothing; bold in the size of the rows under it.
                row->setFlags(Qt::NoItemFlags);
                QFont bold = _paperStockPopUp->font();
                bold.setBold(true);
                row->setData(bold, Qt::FontRole);
            } else {
                row->setData(1, MVXMediaItemDelegate::IndentationLevelRole);
            }
        }
    }
    const qsizetype chosen = _mediaMenu.indexToSelect(current, byDefault);
    setSelectedMedia(chosen >= 0 ? _mediaMenu.entries().at(chosen).media : nullptr);
    // The pop-up was emptied above, and setSelectedMedia() skips showMedia() when the media is the
    // same object, so the row is set again here.
    showMedia();
}

void MVXPrintViewController::setSelectedMedia(std::shared_ptr<MVXPrintMedia> media)
{
    if (media == _selectedMedia)
        return;
    // Must be read before _selectedMedia is replaced: selectedQuality() looks the index up in the
    // selected media, and afterwards the old quality's name would be out of reach.
    const std::shared_ptr<MVXPrintQuality> previousQuality = selectedQuality();
    _selectedMedia = std::move(media);
    showMedia();
    if (!_selectedMedia) {
        // Without a media there is no quality either. The media name in the print info is left as
        // it was.
        setSelectedQualityIndex(-1);
        updateBorderlessEnabled();
        emit selectedICCProfileChanged();
        emit printSettingsChanged();
        return;
    }
    writePrintInfo(gen::MVXPrintInfoAttributes::printMedia, _selectedMedia->mediaName());
    // A quality of the same name as before, else the media's default.
    const qint64 sameName =
        previousQuality ? _selectedMedia->qualitySettingIndexForName(previousQuality->name()) : qint64(-1);
    // A quality at index 2 whose name the new media lists at 0 is followed to 0. A name the new
    // media lacks gives -1, and the default index is taken.
    setSelectedQualityIndex(sameName != -1 ? sameName : _selectedMedia->defaultQualitySettingIndex());
    // The printer offers the sources of the media it printed on last.
    if (_selectedPrinter)
        _selectedPrinter->setLastSelectedMediaName(_selectedMedia->mediaName());
    // Checked only now, since the quality and the media name just handed to the printer both bear
    // on which sources are offered.
    if (!paperSources().contains(_selectedPaperSource))
        setSelectedPaperSource(defaultPaperSource());
    // The sources on offer can differ even when the selected one stays, in which case its setter
    // has not refilled the pop-up.
    showPaperSources();
    updateBorderlessEnabled();
    setPrintInfoUndoAction();
    emit selectedICCProfileChanged();
    emit printSettingsChanged();
}

void MVXPrintViewController::setSelectedQualityIndex(qint64 index)
{
    // An equal index is no reason to return: after a change of media it may denote another
    // quality, so the name, the pop-ups and the checks below are still gone through.
    const bool changed = index != _selectedQualityIndex;
    _selectedQualityIndex = index;
    const std::shared_ptr<MVXPrintQuality> quality = selectedQuality();
    // Written whenever the name differs: another media's quality may sit at the same index.
    if (quality)
        writePrintInfo(gen::MVXPrintInfoAttributes::printQuality, quality->name());
    showQualities();
    showPaperSources();
    setPrintInfoUndoAction();

    // Media, quality and borderless printing are judged together. A source they refuse gives way
    // to the default, which is asked for with the new quality.
    if (_selectedMedia && _selectedPaperSource &&
        !_selectedMedia->allowsPaperSourceQualityBorderless(*_selectedPaperSource, quality.get(), printBorderless()))
        setSelectedPaperSource(defaultPaperSource());
    const bool finestAllowed = quality && quality->allowsFinestDetails();
    _finestDetailsButton->setEnabled(finestAllowed);
    // Cleared as well as disabled, so the print info does not keep a setting this quality rules
    // out. Going back to a quality that allows it enables the button but does not tick it again.
    if (!finestAllowed)
        setPrintFinestDetails(false);
    updateBorderlessEnabled();
    // Covers a changed index only. When another media's quality sits at the same index,
    // setSelectedMedia() emits the signal itself.
    if (changed)
        emit selectedICCProfileChanged();
    emit printSettingsChanged();
}

void MVXPrintViewController::setSelectedPaperSource(std::shared_ptr<MVXPaperSource> source)
{
    if (source == _selectedPaperSource)
        return;
    // Read before the source is replaced, so that a change between two rolls can be told from one
    // between roll and sheet. No source counts as not being a roll.
    const bool wasRoll = isRollPaperSelected();
    _selectedPaperSource = std::move(source);
    updateCustomSizeLimits();
    updatePaperSizePopup();
    if (_selectedPaperSource)
        writePrintInfo(gen::MVXPrintInfoAttributes::printSource, _selectedPaperSource->name());
    showPaperSources();
    if (isRollPaperSelected() != wasRoll)
        rollSelectionChanged();
    updateBorderlessEnabled();
    setPrintInfoUndoAction();
    emit printSettingsChanged();
}

void MVXPrintViewController::rollSelectionChanged()
{
    const bool roll = isRollPaperSelected();
    _heightRow->setVisible(!roll);
    _paletteLayout->update();
    // An infinite height makes sense only on a roll, where the height row is hidden. Back on
    // sheets it is replaced by the print info's page size, while a finite height is kept.
    if (!roll && std::isinf(_customHeight))
        setCustomWidthAndHeight(_printInfo->pageSize());
    platform::NotificationCenter::defaultCenter().post(MVXPrinterPaperSourceChangeNotification, _document,
                                                       {{MVXPrinterRollPaperSelectedKey, roll}});
}

void MVXPrintViewController::setPrintFinestDetails(bool finest)
{
    if (finest == _printFinestDetails)
        return;
    _printFinestDetails = finest;
    writePrintInfo(gen::MVXPrintInfoAttributes::printFinestDetails, finest);
    // The call can come from setSelectedQualityIndex() and not only from the button, so the tick
    // has to be brought in line here.
    showFinestDetails();
    setPrintInfoUndoAction();
}

// --- The pop-ups show the selection

void MVXPrintViewController::showPrinters()
{
    // The sorted copy is kept in the member so that rows of the pop-up and indexes into the list
    // agree.
    _listedPrinters = _printManager.configuredPrinters();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare as equal, and the stable sort leaves those in the
    // manager's order.
    std::stable_sort(_listedPrinters.begin(), _listedPrinters.end(),
                     [&collator](const std::shared_ptr<MVXPrinter> &a, const std::shared_ptr<MVXPrinter> &b) {
                         return collator.compare(a->printerDescription(), b->printerDescription()) < 0;
                     });
    const QSignalBlocker blocker(_printerPopUp);
    _printerPopUp->clear();
    for (const std::shared_ptr<MVXPrinter> &printer : std::as_const(_listedPrinters))
        _printerPopUp->addItem(printer->description());
    // indexOf() gives -1 for a printer that is not listed, which leaves the pop-up without a
    // choice.
    _printerPopUp->setCurrentIndex(int(_listedPrinters.indexOf(_selectedPrinter)));
}

void MVXPrintViewController::showMedia()
{
    qsizetype row = -1;
    // The test for a selected media keeps "none" from matching an entry that has no media. The row
    // then stays -1 and the pop-up shows no choice.
    for (qsizetype i = 0; i < _mediaMenu.entries().size() && _selectedMedia; ++i) {
        if (_mediaMenu.entries().at(i).media == _selectedMedia) {
            row = i;
            break;
        }
    }
    const QSignalBlocker blocker(_paperStockPopUp);
    _paperStockPopUp->setCurrentIndex(int(row));
}

void MVXPrintViewController::showQualities()
{
    const QSignalBlocker blocker(_printQualityPopUp);
    _printQualityPopUp->clear();
    if (_selectedMedia) {
        for (const std::shared_ptr<MVXPrintQuality> &quality : _selectedMedia->qualitySettings())
            _printQualityPopUp->addItem(quality->localizedName());
    }
    // Rows follow qualitySettings() one to one, so the index serves as the row. selectedQuality()
    // has checked its range; an index outside it shows no choice.
    _printQualityPopUp->setCurrentIndex(selectedQuality() ? int(_selectedQualityIndex) : -1);
}

void MVXPrintViewController::showPaperSources()
{
    const QList<std::shared_ptr<MVXPaperSource>> sources = paperSources();
    const QSignalBlocker blocker(_paperSourcePopUp);
    _paperSourcePopUp->clear();
    for (const std::shared_ptr<MVXPaperSource> &source : sources) {
        const QString title = source->descriptiveName().isEmpty() ? source->name() : source->descriptiveName();
        // translate() returns the text itself when it finds no translation, so a source without
        // one still gets a title.
        _paperSourcePopUp->addItem(QCoreApplication::translate("Printing", title.toUtf8().constData()));
    }
    _paperSourcePopUp->setCurrentIndex(int(sources.indexOf(_selectedPaperSource)));
}

void MVXPrintViewController::showFinestDetails()
{
    const QSignalBlocker blocker(_finestDetailsButton);
    _finestDetailsButton->setChecked(_printFinestDetails);
}
