#include "MVXPrintViewController.h"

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
#include "printpanel/palette/MVXMediaItemDelegate.h"
#include "printpanel/palette/MVXPrintPaletteLayout.h"
#include "printpanel/palette/MVXPrintPanelLog.h"
#include "panels/controls/MVXNamedImages.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Attributes = QStringList;

// The print-info attributes the palette follows.
const Attributes &followedAttributes()
{
    static const Attributes keys{gen::MVXPrintInfoAttributes::printerName, gen::MVXPrintInfoAttributes::printMedia,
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

// One labelled custom field with its unit label (tagged `unitTag`), in a row of its own.
QWidget *customFieldRow(const QString &title, QLineEdit *field, int unitTag, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, row));
    layout->addWidget(field, 1);
    auto *unit = new QLabel(row);
    unit->setProperty("tag", unitTag);
    layout->addWidget(unit);
    return row;
}

// `widget` in a row of its own with `spacing` above it.
QWidget *spacedRow(QWidget *widget, int spacing, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, spacing, 0, 0);
    layout->addWidget(widget);
    return row;
}

} // namespace

MVXPrintViewController::MVXPrintViewController(MVXDocument *document, MVXManagePrinting &printManager,
                                               QWidget *parent)
    : QWidget(parent), _document(document), _printInfo(document ? document->printInfo() : nullptr),
      _printManager(printManager)
{
    buildView();
    FOLVIO_ASSERT(_printInfo, return);
    startUp();
}

MVXPrintViewController::~MVXPrintViewController()
{
    removeObservers();
}

QComboBox *MVXPrintViewController::makePopUp(QWidget *parent)
{
    auto *button = new QComboBox(parent);
    // Long media names or intents must neither widen the palette nor squeeze
    // the labels beside the pop-ups out of the sidebar.
    button->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    button->setMinimumContentsLength(10);
    return button;
}

void MVXPrintViewController::buildView()
{
    auto *form = new QFormLayout;
    // Each pop-up under its label gets the sidebar's whole width: printer
    // names, media and page sizes are long, the sidebar is narrow.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    _printerPopUp = makePopUp(this);
    _printerPopUp->setPlaceholderText(tr("Choose a printer"));
    form->addRow(tr("Printer:"), _printerPopUp);
    _paperStockPopUp = makePopUp(this);
    _paperStockPopUp->setItemDelegate(new MVXMediaItemDelegate(_paperStockPopUp));
    form->addRow(tr("Media:"), _paperStockPopUp);
    _printQualityPopUp = makePopUp(this);
    form->addRow(tr("Quality:"), _printQualityPopUp);
    _finestDetailsButton = new QCheckBox(tr("Finest details"), this);
    form->addRow(_finestDetailsButton);
    _paperSourcePopUp = makePopUp(this);
    form->addRow(tr("Paper Source:"), _paperSourcePopUp);
    _pageSizeLabel = new QLabel(_sizeMenu.caption(), this);
    _pageSizePopUpButton = makePopUp(this);
    form->addRow(_pageSizeLabel, _pageSizePopUpButton);

    _customSizeContainer = new QWidget(this);
    auto *custom = new QVBoxLayout(_customSizeContainer);
    custom->setContentsMargins(0, BlockSpacing, 0, 0);
    _sizeWidthText = new QLineEdit(_customSizeContainer);
    custom->addWidget(customFieldRow(tr("Width:"), _sizeWidthText, UnitLabelTag, _customSizeContainer));
    _sizeHeightText = new QLineEdit(_customSizeContainer);
    _heightRow = customFieldRow(tr("Height:"), _sizeHeightText, UnitLabelTag, _customSizeContainer);
    custom->addWidget(_heightRow);
    _customSizeErrorLabel = new QLabel(_customSizeContainer);
    _customSizeErrorLabel->setTextFormat(Qt::PlainText);
    _customSizeErrorLabel->setWordWrap(true);
    _customSizeErrorLabel->hide();
    custom->addWidget(_customSizeErrorLabel);
    _borderlessPrintingButton = new QCheckBox(tr("Borderless"), this);
    _advancedSettingsView = buildAdvancedSettingsView();

    _printButton = new QPushButton(tr("Print"), this);
    _advancedSettingsButton = new QPushButton(tr("Advanced settings"), this);
    auto *buttonContainer = new QWidget(this);
    auto *buttons = new QHBoxLayout(buttonContainer);
    buttons->setContentsMargins(0, BlockSpacing, 0, 0);
    buttons->addWidget(_advancedSettingsButton);
    buttons->addStretch(1);
    buttons->addWidget(_printButton);

    // The blocks carry their own spacing above them, so one that folds to
    // nothing leaves no gap.
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addLayout(form);
    layout->addWidget(_customSizeContainer);
    layout->addWidget(spacedRow(_borderlessPrintingButton, BlockSpacing, this));
    layout->addWidget(_advancedSettingsView);
    layout->addWidget(buildCopiesAndPagesView());
    layout->addStretch(1);
    layout->addWidget(buttonContainer);
    _paletteLayout = new MVXPrintPaletteLayout(this, _customSizeContainer, _advancedSettingsView);

    connect(_advancedSettingsButton, &QPushButton::clicked, this, &MVXPrintViewController::advancedSettingsPressed);
    connect(_printerPopUp, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < _listedPrinters.size())
            setSelectedPrinter(_listedPrinters.at(index));
    });
    connect(_paperStockPopUp, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < _mediaMenu.entries().size() && _mediaMenu.entries().at(index).media)
            setSelectedMedia(_mediaMenu.entries().at(index).media);
    });
    connect(_printQualityPopUp, &QComboBox::activated, this, [this](int index) { setSelectedQualityIndex(index); });
    connect(_paperSourcePopUp, &QComboBox::activated, this, [this](int index) {
        const QList<std::shared_ptr<MVXPaperSource>> sources = paperSources();
        if (index >= 0 && index < sources.size())
            setSelectedPaperSource(sources.at(index));
    });
    connect(_pageSizePopUpButton, &QComboBox::activated, this, &MVXPrintViewController::didSelectPageSize);
    connect(_finestDetailsButton, &QCheckBox::clicked, this, &MVXPrintViewController::setPrintFinestDetails);
    connect(_borderlessPrintingButton, &QCheckBox::clicked, this, &MVXPrintViewController::setPrintBorderless);
    connect(_sizeWidthText, &QLineEdit::editingFinished, this,
            [this] { commitCustomField(_sizeWidthText, _customWidth, true); });
    connect(_sizeHeightText, &QLineEdit::editingFinished, this,
            [this] { commitCustomField(_sizeHeightText, _customHeight, false); });
}

// --- Start-up and the print info

void MVXPrintViewController::startUp()
{
    // The stored names are resolved first, writing nothing; only what the
    // palette had to choose differently is written afterwards.
    _updatedInternally = true;
    ++_heldWrites;
    _printBorderless = _printInfo->printBorderlessValue();
    const QSizeF pageSize = _document->pageSize();
    setCustomWidthAndHeight(isUsablePageSize(pageSize) ? pageSize : MVXPageSize::defaultPointSize());
    showPrinters();
    followPrintInfo();
    --_heldWrites;
    writeResolvedNames();

    // The document's own size, taken without writing it back.
    if (isUsablePageSize(pageSize)) {
        const qsizetype index = entryIndexForSize(pageSize);
        _pageSizePopUpButton->setCurrentIndex(int(index));
        _selectedPageSize = index >= 0 ? _sizeMenu.entries().at(index).size : nullptr;
    } else {
        qCWarning(lcPrintPanel, "The document's page size %gx%g is no page; no size is selected",
                  pageSize.width(), pageSize.height());
        _pageSizePopUpButton->setCurrentIndex(-1);
    }
    _paletteLayout->storeShowsCustomSize(isSelectedPageSizeCustom());
    _paletteLayout->update();
    _borderlessEnabled = borderlessEnabled();
    showBorderless();
    startObserving();
    refreshLocale();
    _updatedInternally = false;
}

void MVXPrintViewController::startObserving()
{
    _observing = true;
    for (const QString &key : followedAttributes())
        _observations.push_back(store::observe(_printInfo, key, store::ObserveOption::New,
                                               [this, key](const store::Change &) { printInfoChanged(key); }));
    _observations.push_back(store::observe(_document, MVXDocument::pageSizeKey, store::ObserveOption::New,
                                           [this](const store::Change &) { documentPageSizeChanged(); }));
    connect(&_printManager, &MVXManagePrinting::configuredPrintersChanged, this,
            &MVXPrintViewController::configuredPrintersChanged);
    connect(&_printManager, &MVXManagePrinting::pageSizeRegionsChanged, this,
            &MVXPrintViewController::updatePaperSizePopup);
    // The manager tells once every printer has dropped its old media.
    connect(&_printManager, &MVXManagePrinting::mediaTypesChanged, this, &MVXPrintViewController::reloadPrintMedia);
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr,
                       [this](const platform::Notification &) { refreshLocale(); });
    center.addObserver(this, MVXClosingDocumentNotification, _document,
                       [this](const platform::Notification &) { removeObservers(); });
}

void MVXPrintViewController::removeObservers()
{
    if (!_observing)
        return;
    _observing = false;
    _observations.clear();
    disconnect(&_printManager, nullptr, this, nullptr);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MVXPrintViewController::followPrintInfo()
{
    setPrintBorderless(_printInfo->printBorderlessValue());
    // Before the quality, which clears it when it allows no finest details.
    setPrintFinestDetails(_printInfo->printFinestDetailsValue());
    printerNameChanged(_printInfo->printerName());
    printMediaChanged(_printInfo->printMedia());
    printQualityChanged(_printInfo->printQuality());
    printSourceChanged(_printInfo->printSource());
    documentPageSizeChanged();
    followOptions();
}

void MVXPrintViewController::printInfoChanged(const QString &key)
{
    // Undo and redo restore the print info one attribute after the other:
    // the palette takes the whole of it each time and ends where it was.
    if (isReplayingUndo()) {
        followPrintInfo();
        emit printSettingsChanged();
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
        followOption(key);
    emit printSettingsChanged();
}

void MVXPrintViewController::printerNameChanged(const QString &queueName)
{
    if (queueName.isEmpty())
        return;
    const std::shared_ptr<MVXPrinter> printer = _printManager.printerWithQueueName(queueName);
    if (printer && printer != _selectedPrinter)
        setSelectedPrinter(printer);
}

void MVXPrintViewController::printMediaChanged(const QString &mediaName)
{
    if (!_selectedPrinter || mediaName.isEmpty())
        return;
    const std::shared_ptr<MVXPrintMedia> media = _selectedPrinter->mediaTypeForName(selectedModel(), defaults(), mediaName);
    if (media && media != _selectedMedia)
        setSelectedMedia(media);
}

void MVXPrintViewController::printQualityChanged(const QString &qualityName)
{
    if (!_selectedMedia || qualityName.isEmpty())
        return;
    const qint64 index = _selectedMedia->qualitySettingIndexForName(qualityName);
    if (index != -1 && index != _selectedQualityIndex)
        setSelectedQualityIndex(index);
}

void MVXPrintViewController::printSourceChanged(const QString &sourceName)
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
    setSelectedPaperSource(allowed ? source : defaultPaperSource());
}

void MVXPrintViewController::configuredPrintersChanged(const MVXConfiguredPrintersChange &change)
{
    showPrinters();
    switch (change.kind) {
    case MVXConfiguredPrintersChange::Kind::Removal:
        if (change.oldPrinters.contains(_selectedPrinter)) {
            const QList<std::shared_ptr<MVXPrinter>> &remaining = _printManager.configuredPrinters();
            setSelectedPrinter(remaining.isEmpty() ? nullptr : remaining.first());
        }
        break;
    case MVXConfiguredPrintersChange::Kind::Insertion:
        if (!_selectedPrinter && !change.newPrinters.isEmpty())
            setSelectedPrinter(change.newPrinters.first());
        break;
    case MVXConfiguredPrintersChange::Kind::Replacement:
        if (change.oldPrinters.contains(_selectedPrinter)) {
            reloadPrintMedia();
            // A printer set up as another model has other paper sources.
            if (!paperSources().contains(_selectedPaperSource))
                setSelectedPaperSource(defaultPaperSource());
            setPrintInfoUndoAction();
        }
        break;
    }
}

bool MVXPrintViewController::isReplayingUndo() const
{
    const platform::UndoManager *undo = undoManager();
    return undo && (undo->isUndoing() || undo->isRedoing());
}

bool MVXPrintViewController::writesHeld() const
{
    return _heldWrites > 0 || isReplayingUndo();
}

platform::UndoManager *MVXPrintViewController::undoManager() const
{
    const store::ManagedObjectContext *context = _printInfo ? _printInfo->managedObjectContext() : nullptr;
    return context ? context->undoManager() : nullptr;
}

void MVXPrintViewController::writePrintInfo(const QString &key, const QVariant &value)
{
    if (writesHeld() || _printInfo->valueForKey(key) == value)
        return;
    if (const platform::Result<void> written = _printInfo->setValueForKey(key, value); !written) {
        qCWarning(lcPrintPanel, "The print settings keep their %s: %s", qPrintable(key),
                  qPrintable(written.error().description));
        return;
    }
    _unnamedWrites = true;
}

void MVXPrintViewController::setPrintInfoUndoAction()
{
    if (!_unnamedWrites)
        return;
    _unnamedWrites = false;
    platform::UndoManager *undo = undoManager();
    if (undo && !undo->isUndoing() && !undo->isRedoing())
        undo->setActionName(QCoreApplication::translate("Localizable", "Change Print Settings"));
}

void MVXPrintViewController::writeResolvedNames()
{
    namespace Attribute = gen::MVXPrintInfoAttributes;
    const store::UndoRegistrationBlocker noUndo(_printInfo->managedObjectContext());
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
    _unnamedWrites = false;
}

// --- The accordion

QImage MVXPrintViewController::accordionImage() const
{
    return MVXNamedImages::image(QStringLiteral("icon-print"));
}

QString MVXPrintViewController::accordionButtonTitle() const
{
    return tr("Print");
}

std::optional<QString> MVXPrintViewController::getToolTip() const
{
    return tr("Expand/ fold \"Print\" palette");
}

void MVXPrintViewController::setContentDidChangeHeightBlock(HeightChanged block)
{
    _paletteLayout->setHeightChanged(std::move(block));
}

void MVXPrintViewController::initAccordionContent()
{
    _paletteLayout->update();
}

std::optional<double> MVXPrintViewController::accordionSheetHeight() const
{
    return _paletteLayout->sheetHeight();
}

bool MVXPrintViewController::showsCustomSize() const
{
    return _paletteLayout->showsCustomSize();
}

bool MVXPrintViewController::showsAdvancedSettings() const
{
    return _paletteLayout->showsAdvancedSettings();
}

void MVXPrintViewController::setShowsAdvancedSettings(bool shows)
{
    _paletteLayout->setShowsAdvancedSettings(shows);
}

void MVXPrintViewController::advancedSettingsPressed()
{
    setShowsAdvancedSettings(!showsAdvancedSettings());
    _advancedSettingsButton->setText(showsAdvancedSettings() ? tr("Basic settings") : tr("Advanced settings"));
}
