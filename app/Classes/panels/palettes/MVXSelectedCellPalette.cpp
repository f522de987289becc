/*
 * Keeps a palette in step with one cell of a canvas's selection and turns the user's input into
 * undoable edits. Data flows in when a selection signal picks the represented cell, or a
 * notification reports it changed, and fillData() hands it to the subclass's fillFromCell(). It
 * flows out through edit(), which nests an update bracket on the delegate inside an undo group.
 * Both directions share the internal-update flag, which marks values written by the palette
 * itself. A subclass builds its controls first and then calls finishBuilding(), since that reaches
 * its virtual methods.
 */
#include "panels/palettes/MVXSelectedCellPalette.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "widgets/controls/MVXStepper.h"
#include "views/MVXUnitLabels.h"
#include "views/cells/MVXCellNotifications.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoGroup.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>
#include <utility>

namespace {

// Opens a batch of cell edits and closes it when the scope ends, also early.
class CellEditBracket
{
public:
    explicit CellEditBracket(MVXSelectionOperations &operations) : _operations(operations)
    {
        _operations.beginGlobalUpdatingCells();
    }
    ~CellEditBracket() { _operations.endGlobalUpdatingCells(); }
    Q_DISABLE_COPY_MOVE(CellEditBracket)

private:
    MVXSelectionOperations &_operations;
};

// Wide enough for any page, in either unit or in degrees.
constexpr double fieldLimit = 100000;

} // namespace

// Remembers the earlier flag so that scopes can nest: when fillData() runs inside another internal
// update, its end leaves the flag true for the outer one.
MVXSelectedCellPalette::InternalUpdate::InternalUpdate(MVXSelectedCellPalette &palette)
    : _palette(palette), _previous(palette._isUpdatingInternally)
{
    _palette._isUpdatingInternally = true;
}

MVXSelectedCellPalette::InternalUpdate::~InternalUpdate()
{
    _palette._isUpdatingInternally = _previous;
}

// The services are copied, but center() dereferences their notification centre at once, so it must
// be set before construction.
MVXSelectedCellPalette::MVXSelectedCellPalette(const MVXPaletteServices &services, QWidget *parent)
    : QWidget(parent), _services(services)
{
    center().addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr,
                         [this](const platform::Notification &) { refreshLocale(); });
}

MVXSelectedCellPalette::~MVXSelectedCellPalette() = default;

void MVXSelectedCellPalette::setCanvas(MVXEditingCanvas *canvas)
{
    if (this->canvas() == canvas)
        return;
    disconnect(_selectionConnection);
    center().removeObserver(this, MVXCellUpdated);
    // Dropped while the old canvas is still in place, so the refreshLocale() below clears the
    // palette instead of looking up the old cell on the new canvas.
    setRepresentedObject(nullptr);
    _canvas = canvas;
    _selection = canvas ? &canvas->selection() : nullptr;
    _document = canvas ? canvas->document() : nullptr;
    // Replaces a delegate given through setDelegate(), which therefore has to be set again after a
    // change of canvas.
    _delegate = canvas ? &canvas->operations() : nullptr;
    if (canvas && _document) {
        _selectionConnection = connect(_selection, &MVXCanvasSelection::changed, this,
                                       &MVXSelectedCellPalette::selectionChanged);
        // The operations report each changed cell: the represented one refills.
        center().addObserver(this, MVXCellUpdated, nullptr, [this](const platform::Notification &notification) {
            // The observer takes this notification from any sender, so it filters by cell. The
            // null check keeps a notification without an object from matching an empty palette.
            if (_representedCell && notification.object.data() == _representedCell.data())
                fillData();
        });
    }
    // Runs with the new document and delegate in place but no represented cell yet; the cell
    // arrives with selectionChanged(), after the labels are up to date.
    canvasChanged();
    refreshLocale();
    selectionChanged();
}

MVXEditingCanvas *MVXSelectedCellPalette::canvas() const
{
    // The selection pointer resets itself when the selection is destroyed, so a stale canvas
    // address is not handed out, and a new canvas at that address still counts as a change in
    // setCanvas().
    return _selection ? _canvas : nullptr;
}

MVXCell *MVXSelectedCellPalette::currentCell() const
{
    return _representedCell;
}

std::optional<MVXShownCell> MVXSelectedCellPalette::shownCell() const
{
    MVXEditingCanvas *shownOn = canvas();
    return shownOn && _representedCell ? shownOn->shownCell(_representedCell) : std::nullopt;
}

void MVXSelectedCellPalette::selectionChanged()
{
    MVXCell *represented = nullptr;
    if (_selection) {
        represented = _selection->currentCell();
        // The emptiness check guards constLast(), which must not be called on an empty list.
        if (!represented && !_selection->isEmpty())
            represented = _selection->cells().constLast();
    }
    setRepresentedObject(represented);
}

void MVXSelectedCellPalette::setRepresentedObject(MVXCell *cell)
{
    if (_representedCell == cell)
        return;
    // By its id: the cell may have gone already.
    for (const quint64 observation : std::exchange(_cellObservations, {}))
        center().removeObserver(observation);
    _representedCell = cell;
    {
        const InternalUpdate internal(*this);
        clearData();
    }
    if (cell) {
        // Observing starts after this first fill. Each observation refills on its own, so a change
        // that sends two of the observed notifications fills twice.
        fillData();
        for (const ModelObservation &observation : modelObservations(*cell))
            if (observation.sender)
                _cellObservations << center().addObserver(this, observation.name, observation.sender,
                                                          [this](const platform::Notification &) { fillData(); });
    }
}

// An override replaces this list, so it has to include the cell's own notification if it still
// wants it.
QList<MVXSelectedCellPalette::ModelObservation> MVXSelectedCellPalette::modelObservations(MVXCell &cell) const
{
    return {{MVXModelCellChangedNotification, &cell}};
}

MVXDocument *MVXSelectedCellPalette::document() const
{
    return _document;
}

void MVXSelectedCellPalette::fillData()
{
    const InternalUpdate internal(*this);
    const std::optional<MVXShownCell> shown = shownCell();
    // The lookup is also empty when the canvas does not show the represented cell, and the palette
    // is cleared then too.
    if (shown)
        fillFromCell(*_representedCell, *shown);
    else
        clearData();
}

void MVXSelectedCellPalette::refreshLocale()
{
    // Labels and the subclass's locale work come before the refill, so the values are written with
    // the new unit already in effect.
    updateUnitsInViewsWithTag(this, unitLabelTag);
    localeChanged();
    fillData();
}

bool MVXSelectedCellPalette::differs(double value, double current)
{
    // With a threshold of 0.0001, 10.00005 against 10 is no edit and 10.01 is one. NaN fails the
    // comparison and so counts as no difference.
    return std::abs(value - current) >= changeThreshold;
}

void MVXSelectedCellPalette::edit(const char *actionName,
                                  const std::function<void(MVXSelectionOperations &)> &operation)
{
    if (!_delegate)
        return;
    // Taken once, so the bracket opens and closes on the same object even if the delegate is
    // replaced meanwhile.
    MVXSelectionOperations &operations = *_delegate;
    undoStep(actionName, [&] {
        // Closes when the lambda returns, before undoStep() names the step and ends its group, so
        // changes that reach the model at closing still belong to that step.
        const CellEditBracket bracket(operations);
        operation(operations);
    });
}

void MVXSelectedCellPalette::undoStep(const char *actionName, const std::function<void()> &change)
{
    platform::UndoManager *undo = _document && _document->managedObjectContext()
                                      ? _document->managedObjectContext()->undoManager()
                                      : nullptr;
    const platform::UndoGroup step(undo);
    change();
    // The group is still open here; it ends when `step` goes out of scope. Without an undo manager
    // the change still runs, unnamed.
    if (undo)
        undo->setActionName(QCoreApplication::translate("Localizable", actionName));
}

double MVXSelectedCellPalette::lengthFromDocument(double points)
{
    return std::isfinite(points) && points > 0 ? points : 0.0;
}

double MVXSelectedCellPalette::degreesInTurn(double degrees)
{
    // fmod keeps the sign of its input: 450 gives 90, while -90 stays -90 and becomes 270 below.
    const double remainder = std::fmod(degrees, 360.0);
    return remainder < 0 ? remainder + 360.0 : remainder;
}

QGridLayout *MVXSelectedCellPalette::makeGrid()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 10);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    return grid;
}

void MVXSelectedCellPalette::finishBuilding()
{
    // The size hint depends on the finished grid, so every control must have been added by now.
    resize(240, sizeHint().height());
    {
        const InternalUpdate internal(*this);
        clearData();
    }
    refreshLocale();
}

void MVXSelectedCellPalette::setControlsEnabled(bool enabled)
{
    for (QWidget *control : controls())
        control->setEnabled(enabled);
}

QDoubleSpinBox *MVXSelectedCellPalette::addField(QGridLayout *grid, int row, int column, const QString &title,
                                                 const QString &unit, MVXStepper **stepper, QDoubleSpinBox *field)
{
    // Widgets are created without a parent; the grid gives them to the widget it is installed on,
    // which then owns them. A second group in the same row starts at column + 4.
    grid->addWidget(new QLabel(title), row, column);
    if (!field)
        field = new QDoubleSpinBox;
    // Set before any value is shown, because a spin box clamps to its range, which by default ends
    // at 99.99 and excludes negatives.
    field->setRange(-fieldLimit, fieldLimit);
    field->setDecimals(2);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A value counts once it is entered, not at every keystroke.
    field->setKeyboardTracking(false);
    // Two fields with their steppers and units fit in a row of the right
    // column also when its scroll bar shows.
    field->setMinimumWidth(48);
    grid->addWidget(field, row, column + 1);
    *stepper = new MVXStepper;
    (*stepper)->setSpinBox(field);
    grid->addWidget(*stepper, row, column + 2);
    auto *label = new QLabel(unit);
    // Such a label stays blank until refreshLocale() writes the unit into it.
    if (unit.isEmpty())
        label->setProperty("tag", unitLabelTag);
    grid->addWidget(label, row, column + 3);
    return field;
}

void MVXSelectedCellPalette::showValue(QDoubleSpinBox *field, double value)
{
    // Blocking the signals keeps slots connected to the field from running. The field rounds to
    // two decimals, 12.3456 becoming 12.35, so a caller that needs the exact value must keep it.
    const QSignalBlocker quiet(field);
    field->setValue(value);
}
