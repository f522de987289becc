#pragma once

#include "editing/MVXEditingCanvas.h"
#include "editing/MVXPaletteServices.h"
#include "widgets/accordion/MVXAccordionContentDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class MVXCanvasSelection;
class MVXCell;
class MVXDocument;
class MVXSelectionOperations;
class MVXStepper;
class QDoubleSpinBox;
class QGridLayout;
namespace platform {
class NotificationCenter;
}

// What the palettes of the selected cells share (cell, picture, border,
// gallery wrap): following the canvas's selection, the represented cell and
// its model notification, the unit labels, filling without editing, and
// edits made as one step each.
//
// The palette represents one model cell: the selection's current cell (the
// one clicked last), or, when no selected cell was clicked, the cell selected
// last; nothing while nothing is selected. Choosing the represented cell
// again changes nothing; another one clears the palette, fills it from the
// new cell (the model cell, and what the canvas shows of it) and from then on
// refills it whenever that cell changes in the model (undo, redo, the canvas,
// the overlay) or an operation on the selected cells reports it changed
// (MVXCellUpdated).
//
// The palette's services come at construction (it needs their notification
// centre and units); the canvas comes and goes with setCanvas().
//
// Filling and clearing run under an internal update: values the palette
// writes into its own controls then start no edit. Only values the user sets
// start one; edit() brackets it for the canvas (its changes reach the model
// when the bracket closes) and makes it one undo step with its name.
// Lengths are shown in the user's unit; text fields tagged 7000 show the
// unit's label, rewritten with everything else when the locale changes.
// GUI thread only.
class MVXSelectedCellPalette : public QWidget, public MVXAccordionContentDelegate
{
    Q_OBJECT

public:
    // Tag of the text fields that show the unit's label.
    static constexpr int unitLabelTag = 7000;
    // Smaller differences between a typed value and the current one are no edit.
    static constexpr double changeThreshold = 1e-4;

    ~MVXSelectedCellPalette() override;

    // The canvas whose selection the palette follows and whose selected cells
    // it edits; nullptr: none, and the palette is cleared. Not owned: the
    // canvas outlives the palette or is unset first.
    void setCanvas(MVXEditingCanvas *canvas);
    void unsetCanvas() { setCanvas(nullptr); }
    MVXEditingCanvas *canvas() const;
    // Where edits go: the canvas's operations unless set otherwise (an
    // object that outlives the palette, or nullptr: edits go nowhere).
    MVXSelectionOperations *delegate() const { return _delegate; }
    void setDelegate(MVXSelectionOperations *delegate) { _delegate = delegate; }

    // The represented cell; nullptr: none.
    MVXCell *currentCell() const;
    // How the canvas shows the represented cell now; nullopt without one.
    std::optional<MVXShownCell> shownCell() const;
    void setRepresentedObject(MVXCell *cell);

    bool isUpdatingInternally() const { return _isUpdatingInternally; }

    // The controls that are enabled while there is something to edit.
    virtual QList<QWidget *> controls() const = 0;

protected:
    explicit MVXSelectedCellPalette(const MVXPaletteServices &services, QWidget *parent = nullptr);

    const MVXPaletteServices &services() const { return _services; }
    platform::NotificationCenter &center() const { return *_services.notificationCenter; }
    const MVXMeasurementUtils &units() const { return *_services.units; }

    // A model notification that announces a change of the represented `cell`
    // and its sender; no sender: nothing to observe.
    struct ModelObservation
    {
        QString name;
        QObject *sender = nullptr;
    };
    // The notifications of changes the palette shows (the cell's by default).
    virtual QList<ModelObservation> modelObservations(MVXCell &cell) const;

    // Writes the represented cell's values into the palette (called only with
    // a represented cell that the canvas shows, under an internal update).
    virtual void fillFromCell(MVXCell &cell, const MVXShownCell &shown) = 0;
    // Disables the controls (under an internal update); values stay.
    virtual void clearData() = 0;
    // The palette's own work when the unit or the locale changed, before the refill.
    virtual void localeChanged() {}
    // The canvas (and with it document() and delegate()) changed, before the
    // palette shows the new canvas's selection.
    virtual void canvasChanged() {}

    // Fills from the represented cell, or clears without one.
    virtual void fillData();
    void refreshLocale();
    // Represents the selection's current cell, else the cell selected last.
    virtual void selectionChanged();
    MVXDocument *document() const;

    // Runs `operation` on the delegate between beginGlobalUpdatingCells()
    // and endGlobalUpdatingCells(), as one undo step named `actionName`
    // (untranslated; looked up in the "Localizable" context). Nothing without
    // a delegate.
    void edit(const char *actionName, const std::function<void(MVXSelectionOperations &)> &operation);
    // Runs `change` as one undo step of the document named `actionName`
    // (looked up as for edit()).
    void undoStep(const char *actionName, const std::function<void()> &change);
    static bool differs(double value, double current);
    // A length in points as read from a document, which may hold anything:
    // one that is negative or not finite is none (0).
    static double lengthFromDocument(double points);
    // `degrees` within one turn, [0, 360).
    static double degreesInTurn(double degrees);

    // The palette's grid of labels and controls, made on the palette.
    QGridLayout *makeGrid();
    // Ends the construction of a palette: sized to its contents, cleared,
    // the unit shown.
    void finishBuilding();
    void setControlsEnabled(bool enabled);
    // Adds `title`, a number field with its stepper and the field's unit label
    // (tagged for the user's unit when `unit` is empty) to `grid` at `row`,
    // from `column` on (four columns). The field counts a value once it is
    // entered. `field`: the field to add, else a new one.
    static QDoubleSpinBox *addField(QGridLayout *grid, int row, int column, const QString &title,
                                    const QString &unit, MVXStepper **stepper, QDoubleSpinBox *field = nullptr);
    // Writes `value` into `field` without it reporting a change.
    static void showValue(QDoubleSpinBox *field, double value);

    // Sets the internal-update flag for its lifetime, also when left early.
    class InternalUpdate
    {
    public:
        explicit InternalUpdate(MVXSelectedCellPalette &palette);
        ~InternalUpdate();
        Q_DISABLE_COPY_MOVE(InternalUpdate)

    private:
        MVXSelectedCellPalette &_palette;
        const bool _previous;
    };

private:
    const MVXPaletteServices _services;
    MVXEditingCanvas *_canvas = nullptr;
    // The canvas's selection, which goes with the canvas.
    QPointer<MVXCanvasSelection> _selection;
    QPointer<MVXDocument> _document;
    MVXSelectionOperations *_delegate = nullptr;
    QPointer<MVXCell> _representedCell;
    QMetaObject::Connection _selectionConnection;
    // The observations of the represented cell's model notifications.
    QList<quint64> _cellObservations;
    bool _isUpdatingInternally = false;
};
