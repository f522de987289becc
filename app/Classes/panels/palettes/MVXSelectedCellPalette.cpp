#include "panels/palettes/MVXSelectedCellPalette.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "views/cells/MVXCellNotifications.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "views/MVXUnitLabels.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoGroup.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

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

} // namespace

MVXSelectedCellPalette::InternalUpdate::InternalUpdate(MVXSelectedCellPalette &palette)
    : _palette(palette), _previous(palette._isUpdatingInternally)
{
    _palette._isUpdatingInternally = true;
}

MVXSelectedCellPalette::InternalUpdate::~InternalUpdate()
{
    _palette._isUpdatingInternally = _previous;
}

MVXSelectedCellPalette::MVXSelectedCellPalette(QWidget *parent) : QWidget(parent)
{
    platform::NotificationCenter::defaultCenter().addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr,
                                                              [this](const platform::Notification &) {
                                                                  refreshLocale();
                                                              });
}

MVXSelectedCellPalette::~MVXSelectedCellPalette() = default;

platform::NotificationCenter &MVXSelectedCellPalette::center() const
{
    return platform::NotificationCenter::defaultCenter();
}

void MVXSelectedCellPalette::setCanvas(MVXMainDocumentViewController *canvas)
{
    if (_canvas == canvas)
        return;
    disconnect(_selectionConnection);
    center().removeObserver(this, MVXCellUpdated);
    setRepresentedObject(nullptr);
    _canvas = canvas;
    _document = canvas ? canvas->document() : nullptr;
    _delegate = canvas ? &canvas->operations() : nullptr;
    if (canvas && _document) {
        _selectionConnection = connect(&canvas->selection(), &MVXCanvasSelection::changed, this,
                                       &MVXSelectedCellPalette::selectionChanged);
        // From any sender: the operations report each changed cell by its controller.
        center().addObserver(this, MVXCellUpdated, nullptr, [this](const platform::Notification &notification) {
            const auto *controller = qobject_cast<const MVXCellViewController *>(notification.object.data());
            if (controller && _representedCell && controller->cell() == _representedCell)
                fillData();
        });
    }
    refreshLocale();
    selectionChanged();
}

MVXMainDocumentViewController *MVXSelectedCellPalette::canvas() const
{
    return _canvas;
}

MVXCell *MVXSelectedCellPalette::currentCell() const
{
    return _representedCell;
}

MVXCellViewController *MVXSelectedCellPalette::currentCellController() const
{
    return _canvas && _representedCell ? _canvas->controllerForCell(_representedCell) : nullptr;
}

void MVXSelectedCellPalette::selectionChanged()
{
    MVXCell *represented = nullptr;
    if (_canvas) {
        const MVXCanvasSelection &selection = _canvas->selection();
        represented = selection.currentCell();
        if (!represented && !selection.isEmpty())
            represented = selection.cells().constLast();
    }
    setRepresentedObject(represented);
}

void MVXSelectedCellPalette::setRepresentedObject(MVXCell *cell)
{
    if (_representedCell == cell)
        return;
    // By its id: the cell may have gone already.
    if (_cellObservation)
        center().removeObserver(std::exchange(_cellObservation, 0));
    _representedCell = cell;
    {
        const InternalUpdate internal(*this);
        clearData();
    }
    if (cell) {
        fillData();
        _cellObservation = center().addObserver(this, MVXModelCellChangedNotification, cell,
                                                [this](const platform::Notification &) { fillData(); });
    }
}

void MVXSelectedCellPalette::fillData()
{
    const InternalUpdate internal(*this);
    MVXCellViewController *controller = currentCellController();
    if (controller)
        fillFromCell(*controller);
    else
        clearData();
}

void MVXSelectedCellPalette::refreshLocale()
{
    updateUnitsInViewsWithTag(this, unitLabelTag);
    localeChanged();
    fillData();
}

bool MVXSelectedCellPalette::differs(double value, double current)
{
    return std::abs(value - current) >= changeThreshold;
}

void MVXSelectedCellPalette::edit(const char *actionName,
                                  const std::function<void(MVXSelectionOperations &)> &operation)
{
    if (!_delegate)
        return;
    platform::UndoManager *undo = _document && _document->managedObjectContext()
                                      ? _document->managedObjectContext()->undoManager()
                                      : nullptr;
    const platform::UndoGroup step(undo);
    {
        const CellEditBracket bracket(*_delegate);
        operation(*_delegate);
    }
    if (undo)
        undo->setActionName(QCoreApplication::translate("Localizable", actionName));
}
