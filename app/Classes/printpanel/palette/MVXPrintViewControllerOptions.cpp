#include "MVXPrintViewController.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

namespace OptionKey = gen::MVXPrintInfoAttributes;

// Rendering intents as Core Graphics numbers them.
constexpr int kAbsoluteColorimetric = 1;
constexpr int kPerceptual = 3;

struct TaggedTitle
{
    int tag;
    const char *title;
};

// The intents in the order offered.
constexpr TaggedTitle kIntents[] = {{3, QT_TRANSLATE_NOOP("MVXPrintViewController", "Perceptual")},
                                    {2, QT_TRANSLATE_NOOP("MVXPrintViewController", "Relative Colorimetric")},
                                    {4, QT_TRANSLATE_NOOP("MVXPrintViewController", "Saturation")},
                                    {1, QT_TRANSLATE_NOOP("MVXPrintViewController", "Absolute Colorimetric")}};

// The crop-mark modes the page views draw.
constexpr TaggedTitle kCropMarkModes[] = {{1, QT_TRANSLATE_NOOP("MVXPrintViewController", "Inside Corners")},
                                          {2, QT_TRANSLATE_NOOP("MVXPrintViewController", "Outside Corners")},
                                          {3, QT_TRANSLATE_NOOP("MVXPrintViewController", "Dashed Outlines")}};

// Copies and pages are kept in 16 bits.
constexpr int kLargestCount = std::numeric_limits<qint16>::max();

bool isRenderingIntent(qint64 intent)
{
    return intent >= 1 && intent <= 4;
}

template<std::size_t N>
QComboBox *taggedPopUp(const TaggedTitle (&items)[N], QWidget *parent)
{
    QComboBox *popUp = MVXPrintViewController::makePopUp(parent);
    for (const TaggedTitle &item : items)
        popUp->addItem(QCoreApplication::translate("MVXPrintViewController", item.title), item.tag);
    return popUp;
}

// The tag of the selected item; -1 when none is selected.
int selectedTag(const QComboBox *popUp)
{
    const int index = popUp->currentIndex();
    return index < 0 ? -1 : popUp->itemData(index).toInt();
}

QSpinBox *countField(QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    field->setRange(1, kLargestCount);
    // A number counts once it is entered, not at every digit typed.
    field->setKeyboardTracking(false);
    return field;
}

// A row of widgets without margins.
QWidget *optionRow(QWidget *parent, std::initializer_list<QWidget *> widgets, QWidget *stretchAfter = nullptr)
{
    auto *container = new QWidget(parent);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets) {
        widget->setParent(container);
        layout->addWidget(widget, widget == stretchAfter ? 1 : 0);
    }
    if (!stretchAfter)
        layout->addStretch(1);
    return container;
}

qint16 storedCount(int count)
{
    return qint16(std::clamp(count, 0, kLargestCount));
}

} // namespace

QWidget *MVXPrintViewController::buildAdvancedSettingsView()
{
    auto *advanced = new QWidget(this);
    auto *form = new QFormLayout(advanced);
    form->setContentsMargins(0, BlockSpacing, 0, 0);
    // The longest label of the palette leaves its fields little room in the
    // sidebar: a row that does not fit puts its field under its label.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);

    _renderingIntentPopUp = taggedPopUp(kIntents, advanced);
    _renderingIntentPopUp->setCurrentIndex(-1);
    form->addRow(tr("Rendering Intent:"), _renderingIntentPopUp);
    _blackPointCheckmark = new QCheckBox(tr("Black Point Compensation"), advanced);
    form->addRow(QString(), _blackPointCheckmark);

    auto *noCropMarks = new QRadioButton(tr("None"));
    auto *cropMarks = new QRadioButton;
    _cropMarksPopUp = taggedPopUp(kCropMarkModes, nullptr);
    _cropMarksMatrix = new QButtonGroup(advanced);
    _cropMarksMatrix->addButton(noCropMarks, 0);
    _cropMarksMatrix->addButton(cropMarks, 1);
    noCropMarks->setChecked(true);
    _cropMarksPopUp->setEnabled(false);
    form->addRow(tr("Crop Marks:"), optionRow(advanced, {noCropMarks, cropMarks, _cropMarksPopUp}, _cropMarksPopUp));

    connect(_renderingIntentPopUp, &QComboBox::activated, this,
            [this] { setRenderingIntent(selectedTag(_renderingIntentPopUp)); });
    connect(_blackPointCheckmark, &QCheckBox::clicked, this, &MVXPrintViewController::setBlackPointCompensation);
    connect(_cropMarksMatrix, &QButtonGroup::idClicked, this, &MVXPrintViewController::cropMarkStateChanged);
    connect(_cropMarksPopUp, &QComboBox::activated, this, &MVXPrintViewController::cropMarkModeChanged);
    return advanced;
}

QWidget *MVXPrintViewController::buildCopiesAndPagesView()
{
    auto *options = new QWidget(this);
    auto *form = new QFormLayout(options);
    form->setContentsMargins(0, BlockSpacing, 0, 0);

    _copiesField = countField(options);
    form->addRow(tr("Copies:"), _copiesField);

    auto *allPages = new QRadioButton(tr("All"), options);
    auto *pageRange = new QRadioButton(tr("From"));
    _pagesFromField = countField(nullptr);
    _pagesToField = countField(nullptr);
    _pagesMatrix = new QButtonGroup(options);
    _pagesMatrix->addButton(allPages, 0);
    _pagesMatrix->addButton(pageRange, 1);
    allPages->setChecked(true);
    auto *pages = new QWidget(options);
    auto *pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addWidget(allPages);
    pagesLayout->addWidget(optionRow(pages, {pageRange, _pagesFromField, new QLabel(tr("to")), _pagesToField}));
    form->addRow(tr("Pages:"), pages);

    connect(_copiesField, &QSpinBox::valueChanged, this, &MVXPrintViewController::setNumberOfCopies);
    connect(_pagesMatrix, &QButtonGroup::idClicked, this, &MVXPrintViewController::setPagesMatrixSelectionIndex);
    connect(_pagesFromField, &QSpinBox::valueChanged, this, [this](int page) { setPagesFrom(validatePagesFrom(page)); });
    connect(_pagesToField, &QSpinBox::valueChanged, this, [this](int page) { setPagesTo(validatePagesTo(page)); });
    return options;
}

// --- Following the print info

void MVXPrintViewController::followOptions()
{
    // The flags before the intent, which decides what perceptual and
    // absolute colorimetric show whatever the flags hold.
    for (const QString &key : {OptionKey::blackPointFlags, OptionKey::renderingIntent, OptionKey::cropMarkMode,
                               OptionKey::numberOfCopies, OptionKey::pagesAll, OptionKey::pagesFrom, OptionKey::pagesTo})
        followOption(key);
}

void MVXPrintViewController::followOption(const QString &key)
{
    if (key == OptionKey::renderingIntent) {
        renderingIntentChanged(_printInfo->renderingIntentValue());
    } else if (key == OptionKey::blackPointFlags) {
        setBlackPointCompensation((quint16(_printInfo->blackPointFlagsValue()) >> currentIntent()) & 1u);
    } else if (key == OptionKey::cropMarkMode) {
        printInfoCropMarkModeChanged(_printInfo->cropMarkModeValue());
    } else if (key == OptionKey::numberOfCopies) {
        // Stored values below 1 (a damaged document) count as 1, and are not written back.
        _numberOfCopies = std::max(1, int(_printInfo->numberOfCopiesValue()));
        showCopies();
    } else if (key == OptionKey::pagesAll) {
        setPagesMatrixSelectionIndex(_printInfo->pagesAllValue() ? 0 : 1);
    } else if (key == OptionKey::pagesFrom) {
        _pagesFrom = std::max(1, int(_printInfo->pagesFromValue()));
        showPages();
    } else if (key == OptionKey::pagesTo) {
        _pagesTo = std::max(1, int(_printInfo->pagesToValue()));
        showPages();
    }
}

// --- Borderless

bool MVXPrintViewController::borderlessEnabled() const
{
    if (!_selectedPaperSource || !_selectedPaperSource->allowsBorderless())
        return false;
    if (_selectedPageSize) {
        const QVariantMap ivec = _selectedPageSize->ivecPageSizeDict();
        if (!ivec.isEmpty() && !ivec.value(QStringLiteral("IVEC_Borderless")).toBool())
            return false;
    }
    return _selectedMedia &&
           _selectedMedia->allowsPaperSourceQualityBorderless(*_selectedPaperSource, selectedQuality().get(), true);
}

void MVXPrintViewController::setPrintBorderless(bool borderless)
{
    if (borderless != _printBorderless) {
        _printBorderless = borderless;
        writePrintInfo(OptionKey::printBorderless, borderless);
    }
    followBorderless();
    setPrintInfoUndoAction();
}

void MVXPrintViewController::updateBorderlessEnabled()
{
    // Start-up takes the state it ends in, changing nothing.
    if (!_observing)
        return;
    const bool enabled = borderlessEnabled();
    if (enabled != _borderlessEnabled) {
        _borderlessEnabled = enabled;
        // Undo and redo bring the choice back with the print info.
        if (!isReplayingUndo()) {
            setPrintBorderless(enabled && _printInfo->printBorderlessValue());
            return;
        }
    }
    followBorderless();
}

void MVXPrintViewController::followBorderless()
{
    // The size menu offers borderless sizes exactly while borderless is printed.
    if (printBorderless() != _sizeMenuBorderless)
        updatePaperSizePopup();
    showBorderless();
}

void MVXPrintViewController::showBorderless()
{
    const QSignalBlocker blocker(_borderlessPrintingButton);
    _borderlessPrintingButton->setEnabled(borderlessEnabled());
    _borderlessPrintingButton->setChecked(printBorderless());
}

// --- Rendering intent and black-point compensation

qint64 MVXPrintViewController::renderingIntent() const
{
    return selectedTag(_renderingIntentPopUp);
}

void MVXPrintViewController::setRenderingIntent(qint64 intent)
{
    if (!isRenderingIntent(intent))
        return;
    writePrintInfo(OptionKey::renderingIntent, QVariant::fromValue(qint16(intent)));
    setPrintInfoUndoAction();
}

void MVXPrintViewController::renderingIntentChanged(qint64 storedIntent)
{
    // 0 (the default) and values no intent has (a damaged document) print as perceptual.
    const int intent = isRenderingIntent(storedIntent) ? int(storedIntent) : kPerceptual;
    {
        const QSignalBlocker blocker(_renderingIntentPopUp);
        _renderingIntentPopUp->setCurrentIndex(_renderingIntentPopUp->findData(intent));
    }
    if (intent == kAbsoluteColorimetric || intent == kPerceptual) {
        setBlackPointCompensation(intent == kPerceptual);
        _blackPointCheckmark->setEnabled(false);
    } else {
        setBlackPointCompensation((quint16(_printInfo->blackPointFlagsValue()) >> intent) & 1u);
        _blackPointCheckmark->setEnabled(true);
    }
}

int MVXPrintViewController::currentIntent() const
{
    const int intent = selectedTag(_renderingIntentPopUp);
    return isRenderingIntent(intent) ? intent : kPerceptual;
}

void MVXPrintViewController::setBlackPointCompensation(bool on)
{
    if (on != _blackPointCompensation) {
        _blackPointCompensation = on;
        const quint16 flags = quint16(_printInfo->blackPointFlagsValue());
        const quint16 bit = quint16(1u << currentIntent());
        const quint16 changed = on ? quint16(flags | bit) : quint16(flags & ~bit);
        if (changed != flags)
            writePrintInfo(OptionKey::blackPointFlags, QVariant::fromValue(qint16(changed)));
        setPrintInfoUndoAction();
    }
    showBlackPointCompensation();
}

void MVXPrintViewController::showBlackPointCompensation()
{
    const QSignalBlocker blocker(_blackPointCheckmark);
    _blackPointCheckmark->setChecked(_blackPointCompensation);
}

// --- Crop marks

int MVXPrintViewController::cropMarkMode() const
{
    return _cropMarksMatrix->checkedId() == 0 ? 0 : selectedTag(_cropMarksPopUp);
}

void MVXPrintViewController::cropMarkStateChanged()
{
    writeCropMarkMode(cropMarkMode());
}

void MVXPrintViewController::cropMarkModeChanged()
{
    writeCropMarkMode(selectedTag(_cropMarksPopUp));
}

void MVXPrintViewController::writeCropMarkMode(int mode)
{
    writePrintInfo(OptionKey::cropMarkMode, QVariant::fromValue(qint16(mode)));
    setPrintInfoUndoAction();
}

void MVXPrintViewController::printInfoCropMarkModeChanged(int mode)
{
    const QSignalBlocker matrix(_cropMarksMatrix);
    const QSignalBlocker popUp(_cropMarksPopUp);
    _cropMarksMatrix->button(mode == 0 ? 0 : 1)->setChecked(true);
    _cropMarksPopUp->setEnabled(mode != 0);
    // A mode the pop-up does not offer leaves it showing the last one.
    if (const int index = _cropMarksPopUp->findData(mode); mode != 0 && index >= 0)
        _cropMarksPopUp->setCurrentIndex(index);
}

// --- Copies and pages

void MVXPrintViewController::setNumberOfCopies(int copies)
{
    writeCount(_numberOfCopies, OptionKey::numberOfCopies, copies);
    showCopies();
}

void MVXPrintViewController::showCopies()
{
    const QSignalBlocker blocker(_copiesField);
    _copiesField->setValue(_numberOfCopies);
}

void MVXPrintViewController::setPagesMatrixSelectionIndex(qint64 index)
{
    if (index != _pagesMatrixSelectionIndex) {
        _pagesMatrixSelectionIndex = index;
        writePrintInfo(OptionKey::pagesAll, index == 0);
        setPrintInfoUndoAction();
    }
    showPages();
}

void MVXPrintViewController::setPagesFrom(int page)
{
    writeCount(_pagesFrom, OptionKey::pagesFrom, page);
    showPages();
}

void MVXPrintViewController::setPagesTo(int page)
{
    writeCount(_pagesTo, OptionKey::pagesTo, page);
    showPages();
}

void MVXPrintViewController::writeCount(int &stored, const QString &key, int count)
{
    if (count == stored)
        return;
    stored = count;
    writePrintInfo(key, QVariant::fromValue(storedCount(count)));
    setPrintInfoUndoAction();
}

int MVXPrintViewController::validatePagesFrom(int page)
{
    page = std::max(1, int(std::min<qsizetype>(page, documentPageCount())));
    if (_pagesTo < page)
        setPagesTo(page);
    setPagesMatrixSelectionIndex(1);
    return page;
}

int MVXPrintViewController::validatePagesTo(int page)
{
    const int entered = page;
    page = std::max(1, int(std::min<qsizetype>(page, documentPageCount())));
    if (entered < _pagesFrom)
        page = _pagesFrom;
    setPagesMatrixSelectionIndex(1);
    return page;
}

void MVXPrintViewController::showPages()
{
    const QSignalBlocker matrix(_pagesMatrix);
    const QSignalBlocker from(_pagesFromField);
    const QSignalBlocker to(_pagesToField);
    _pagesMatrix->button(_pagesMatrixSelectionIndex == 0 ? 0 : 1)->setChecked(true);
    _pagesFromField->setValue(_pagesFrom);
    _pagesToField->setValue(_pagesTo);
}

qsizetype MVXPrintViewController::documentPageCount() const
{
    return _document->numberOfPages();
}
