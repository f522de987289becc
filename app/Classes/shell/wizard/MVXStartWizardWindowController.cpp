/*
 * Builds the wizard's window and runs its life outside the steps' contents: wiring, showing,
 * closing and the last settings. The constructor creates the widgets, connects the printer manager
 * and the notification centre to checkState, then runs checkState once to fill the rows. Create
 * and Cancel first set the answers and then close the window; closeEvent makes the single
 * announcement after which the answers are read. The names in _choice are what is stored and
 * loaded, while _chosen holds the objects found for them.
 */
#include "shell/wizard/MVXStartWizardWindowController.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "shell/wizard/MVXMenuPopUpButton.h"
#include "shell/wizard/MVXStartWizardButtonCell.h"
#include "shell/wizard/MVXWizardStepArrow.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/desktop/MVXScreenFit.h"

#include "platform/NotificationCenter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kStepColumnWidth = 190;
const QColor kWizardBackground(52, 54, 60);

// Makes one row of tiles that scrolls sideways instead of wrapping. The fixed height adds a
// horizontal scroll bar and 4 to the tile, leaving the bar room below the tiles. The minimum width
// shows four tiles, so 4 * 150 = 600 for the paper makers.
MVXModelledCollectionView *makeTileRow(const MVXCollectionTilePrototype &prototype, QWidget *parent)
{
    auto *view = new MVXModelledCollectionView(parent);
    view->setTilePrototype(prototype);
    view->setWrapping(false);
    view->setBackgroundColor(view->palette().color(QPalette::Button));
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedHeight(prototype.size.height() + view->horizontalScrollBar()->sizeHint().height() + 4);
    view->setMinimumWidth(4 * prototype.size.width());
    return view;
}

} // namespace

MVXStartWizardWindowController::MVXStartWizardWindowController(Environment environment, QWidget *parent)
    : QWidget(parent, Qt::Window), _environment(std::move(environment))
{
    setWindowTitle(tr("Start Assistant"));
    // The widgets must exist before the first checkState, which fills them without testing for
    // null.
    buildWindow();
    MVXManagePrinting &manager = _environment.manager;
    // The printer manager may change its printers from a download's thread:
    // the connection brings each change to this window's thread.
    connect(&manager, &MVXManagePrinting::configuredPrintersChanged, this, [this] { checkState(); });
    connect(&manager, &MVXManagePrinting::pageSizeRegionsChanged, this, [this] { checkState(); });
    // After the printers have dropped their old media lists.
    connect(&manager, &MVXManagePrinting::mediaTypesChanged, this, [this] { checkState(); });
    // fillSizes reads the unit again on each pass, so a plain state check is enough to switch the
    // size row.
    _environment.center.addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr,
                                    [this](const platform::Notification &) { checkState(); });
    checkState();
}

MVXStartWizardWindowController::~MVXStartWizardWindowController()
{
    // The signal connections end with this QObject, but the observer was registered by hand and
    // its callback captures this, so it must be taken out before the object goes.
    _environment.center.removeObserver(this);
}

void MVXStartWizardWindowController::buildWindow()
{
    _scrollView = new QScrollArea(this);
    _scrollView->setWidgetResizable(true);
    _scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scrollView->setFrameShape(QFrame::NoFrame);
    // Created without a parent: setWidget below hands it to the scroll area once its layout is in
    // place.
    _contentView = new QWidget;
    _contentView->setAutoFillBackground(true);
    QPalette dark = _contentView->palette();
    dark.setColor(QPalette::Window, kWizardBackground);
    dark.setColor(QPalette::WindowText, Qt::white);
    _contentView->setPalette(dark);

    const QImage flag = MVXNamedImages::image(QStringLiteral("wizard_flag"));
    _printToCollection = makeTileRow({}, _contentView);
    _printToCollection->setSelectedBackgroundImage(flag);
    _addPrinterButton = new QPushButton(tr("Add Printer…"), _contentView);
    connect(_addPrinterButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::addNewPrinter);

    // The paper makers' tiles are taller to hold a pop-up under the caption. Across, 31 + 88 + 31
    // = 150 centres the picture; down, the picture ends at 98, the caption runs from 100 to 118
    // and the pop-up from 122 to 148, inside the height of 154.
    MVXCollectionTilePrototype makerTile;
    makerTile.size = {150, 154};
    makerTile.pictureRect = {31, 6, 88, 92};
    makerTile.captionRect = {4, 100, 142, 18};
    makerTile.widgetRect = {6, 122, 138, 26};
    _printOnCollection = makeTileRow(makerTile, _contentView);
    _printOnCollection->setSelectedBackgroundImage(flag);
    _mediaManagerButton = new QPushButton(tr("Media Manager…"), _contentView);
    connect(_mediaManagerButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::openMediaManager);

    _qualityCollection = makeTileRow({}, _contentView);
    _qualityCollection->setSelectedBackgroundImage(flag);
    _finestDetailsButton = new QCheckBox(tr("Finest details"), _contentView);

    _sourcesPopup = new MVXMenuPopUpButton(tr("Choose a paper source"), _contentView);
    _sizesPopup = new MVXMenuPopUpButton(tr("Other sizes"), _contentView);
    _sizeCollectionCut = makeTileRow({}, _contentView);
    _sizeCollectionRoll = makeTileRow({}, _contentView);
    // Only a starting value: fillSizes points it at the cut or the roll row on each state check.
    _sizeCollection = _sizeCollectionCut;

    // Set before the first state check fills the rows, because the tiles get their captions from
    // this delegate.
    for (MVXModelledCollectionView *view :
         {_printToCollection, _printOnCollection, _qualityCollection, _sizeCollectionCut, _sizeCollectionRoll})
        view->setCollectionDelegate(this);

    // Stacks a step's controls in one widget, so that the grid has a single cell per step and
    // activateButton a single widget to scroll to.
    const auto column = [this](std::initializer_list<QWidget *> widgets) {
        auto *controls = new QWidget(_contentView);
        auto *layout = new QVBoxLayout(controls);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QWidget *widget : widgets)
            layout->addWidget(widget, 0, Qt::AlignLeft);
        return controls;
    };
    auto *rows = new QGridLayout(_contentView);
    rows->setHorizontalSpacing(36);
    rows->setVerticalSpacing(22);
    rows->setColumnMinimumWidth(0, kStepColumnWidth);
    rows->setColumnStretch(1, 1);
    // The order here is the order on screen, which differs from the enum's: Source is shown in row
    // 3 but has the value 4, Size in row 4 with the value 3.
    const struct
    {
        Step step;
        QString title;
        QWidget *controls;
    } steps[] = {
        {Step::PrintTo, tr("Print to"), column({_printToCollection, _addPrinterButton})},
        {Step::PrintOn, tr("Print on"), column({_printOnCollection, _mediaManagerButton})},
        {Step::Quality, tr("Quality"), column({_qualityCollection, _finestDetailsButton})},
        {Step::Source, tr("Source"), column({_sourcesPopup})},
        {Step::Size, tr("Size"), column({_sizeCollectionCut, _sizeCollectionRoll, _sizesPopup})},
    };
    int row = 0;
    for (const auto &step : steps) {
        auto *button = new MVXStartWizardButtonCell(step.title, _contentView);
        button->setMinimumWidth(kStepColumnWidth);
        // Indexed by the enum's value, not by the row, since stepButton and activateButton look
        // them up by Step. A sixth step would need larger arrays.
        _stepButtons[std::size_t(step.step)] = button;
        _stepRows[std::size_t(step.step)] = step.controls;
        // The step is captured by value, as the array it comes from ends with this method.
        connect(button, &QAbstractButton::clicked, this, [this, s = step.step] { activateButton(s); });
        rows->addWidget(button, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(step.controls, row, 1);
        ++row;
    }
    // The arrow belongs to no layout; slideTo places it. Being created after the rows, it is
    // stacked above them.
    _arrowView = new MVXWizardStepArrow(_contentView);
    _scrollView->setWidget(_contentView);

    _documentButtons =
        new MVXWizardDocumentButtons(_environment.documentController, _environment.chooseDocuments, this);
    // An opened document takes the place of the new one, so the wizard ends as if cancelled.
    connect(_documentButtons, &MVXWizardDocumentButtons::documentsOpened, this,
            &MVXStartWizardWindowController::cancelWindow);
    _loadLastSettingsButton = new QPushButton(tr("Load Last Settings"), this);
    connect(_loadLastSettingsButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::loadLastSettings);
    _cancelButton = new QPushButton(tr("Cancel"), this);
    _cancelButton->setShortcut(QKeySequence::Cancel);
    connect(_cancelButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::cancelWindow);
    _createButton = new QPushButton(tr("Create"), this);
    _createButton->setDefault(true);
    connect(_createButton, &QPushButton::clicked, this, &MVXStartWizardWindowController::closeWindow);

    auto *bar = new QHBoxLayout;
    bar->addWidget(_documentButtons);
    bar->addWidget(_loadLastSettingsButton);
    bar->addStretch(1);
    bar->addWidget(_cancelButton);
    bar->addWidget(_createButton);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 10);
    window->addWidget(_scrollView, 1);
    auto *barMargins = new QHBoxLayout;
    barMargins->setContentsMargins(16, 0, 16, 0);
    barMargins->addLayout(bar);
    window->addLayout(barMargins);
}

void MVXStartWizardWindowController::showWindow()
{
    adjustSize();
    // Measured from the content, since a scroll area limits its own size hint. The vertical scroll
    // bar's width is included because the horizontal bar is switched off and could not reveal
    // columns that were cut.
    const QSize whole(_contentView->sizeHint().width() + _scrollView->verticalScrollBar()->sizeHint().width(),
                      _contentView->sizeHint().height() + _createButton->sizeHint().height() + 24);
    resize(whole);
    // A window taller than the screen's free area is cut to it, and its steps scroll.
    MVXScreenFit::fitWindow(*this);
    if (height() < whole.height())
        _scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    show();
    raise();
    activateWindow();
    // Repeated after show(), when the layouts have given the rows their positions; the calls made
    // by checkState before that could not place the arrow or scroll properly.
    activateButton(_activeStep);
}

MVXStartWizardButtonCell *MVXStartWizardWindowController::stepButton(Step step) const
{
    return _stepButtons[std::size_t(step)];
}

// Not a pointer to keep: each state check puts new pop-ups on the tiles.
MVXMenuPopUpButton *MVXStartWizardWindowController::mediaPopUp(qsizetype position) const
{
    return qobject_cast<MVXMenuPopUpButton *>(_printOnCollection->tileWidget(position));
}

void MVXStartWizardWindowController::activateButton(Step step)
{
    _activeStep = step;
    // All five are told, but only a button whose state changes animates its title. Calling this
    // again for the same step still moves the arrow and scrolls.
    for (Step each : {Step::PrintTo, Step::PrintOn, Step::Quality, Step::Size, Step::Source})
        stepButton(each)->setIsActive(each == step);
    _arrowView->slideTo(*stepButton(step));
    _scrollView->ensureWidgetVisible(_stepRows[std::size_t(step)], 0, 0);
}

// Fills in all answers before close(), because closing leads straight to closeEvent and its
// announcement.
void MVXStartWizardWindowController::closeWindow()
{
    const bool boxTicked = _finestDetailsButton->isChecked();
    // The box may stay ticked from a quality that allowed finest details.
    _finestDetails = boxTicked && _chosen.quality && _chosen.quality->allowsFinestDetails();
    // Without a chosen size the answer is a default QSizeF, which Qt counts as invalid.
    _choosenPaperSize = _chosen.size ? _chosen.size->sizeInPoints() : QSizeF();
    // The tick itself is stored, not the narrower answer above: a tick left over a quality without
    // finest details gives the document false, yet is restored as a tick next time.
    _choice.finestDetails = boxTicked;
    _choice.keepAsLast(_environment.manager.userDefaults());
    _dialogResult = DialogCreated;
    close();
}

void MVXStartWizardWindowController::cancelWindow()
{
    _dialogResult = DialogCancelled;
    close();
}

// Reached from Create, from Cancel and from the window's own close button. The last sets no
// result, so the initial DialogCancelled stands.
void MVXStartWizardWindowController::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (_closeAnnounced)
        return;
    // Set before the announcement, so that another close() made during it does not announce a
    // second time.
    _closeAnnounced = true;
    announceWindowWillClose();
}

// With nothing stored, the current choices stay. Otherwise all names are replaced together and
// checkState looks for their objects; a name that is no longer offered leaves its step without a
// choice.
void MVXStartWizardWindowController::loadLastSettings()
{
    const std::optional<MVXWizardChoice> last = MVXWizardChoice::last(_environment.manager.userDefaults());
    if (!last)
        return;
    _choice = *last;
    _finestDetails = _choice.finestDetails;
    _finestDetailsButton->setChecked(_finestDetails);
    checkState();
}

// Without a command the button does nothing. The rows are not touched here: they follow when the
// manager reports changed printers.
void MVXStartWizardWindowController::addNewPrinter()
{
    if (_environment.commands.addNewPrinter)
        _environment.commands.addNewPrinter();
}

// Passes on the name asked for. The button is enabled only while a printer of that name is found;
// see fillMedia.
void MVXStartWizardWindowController::openMediaManager()
{
    if (_environment.commands.openMediaManager)
        _environment.commands.openMediaManager(_choice.printerName);
}
