/*
 * Lets tests drive a palette of the selected cells on a real canvas and check which editing
 * operations it asks for. The palette's delegate is a recorder that notes each call as a line of
 * text and then forwards it, so a test can compare the lines and also see the real effect on the
 * model. The fixture builds the recorder and the palette together on first use, which leaves a
 * test free to prepare the document first. The colour chooser stands apart from the fixture and
 * answers without showing a dialog.
 */
#pragma once

#include "CellCanvas.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "panels/palettes/MVXCellPropertiesViewController.h"
#include "widgets/controls/MVXColorChooser.h"

#include <QDoubleSpinBox>
#include <QStringList>
#include <QTest>

// The canvas's operations, each call written down ("resizeSelectedCells 0 0")
// before it is passed on.
class RecordingOperations final : public MVXSelectionOperations
{
public:
    // Keeps a reference only, so the wrapped operations must outlive the recorder.
    explicit RecordingOperations(MVXSelectionOperations &canvas) : _canvas(canvas) {}

    QStringList calls;

    void beginGlobalUpdatingCells() override
    {
        // Bracketing calls are logged under the short names "begin" and "end", not under their
        // method names; expected lists must use these.
        record("begin");
        _canvas.beginGlobalUpdatingCells();
    }
    void endGlobalUpdatingCells() override
    {
        record("end");
        _canvas.endGlobalUpdatingCells();
    }
    void deselectAll() override
    {
        record("deselectAll");
        _canvas.deselectAll();
    }
    void selectCellsUpToCell(MVXCell *target) override
    {
        // The target cell is not part of the line, so a test has to check it through the resulting
        // selection.
        record("selectCellsUpToCell");
        _canvas.selectCellsUpToCell(target);
    }
    void moveSelectedCellsByDelta(const QSizeF &delta) override
    {
        record("moveSelectedCellsByDelta", delta);
        _canvas.moveSelectedCellsByDelta(delta);
    }
    void moveSelectedCellContentsByDelta(const QSizeF &delta) override
    {
        record("moveSelectedCellContentsByDelta", delta);
        _canvas.moveSelectedCellContentsByDelta(delta);
    }
    void rotateSelectedCells(double degrees) override
    {
        // A single number travels as the width with a height of 0, so a turn by 45 degrees reads
        // "rotateSelectedCells 45 0".
        record("rotateSelectedCells", QSizeF(degrees, 0));
        _canvas.rotateSelectedCells(degrees);
    }
    void rotateSelectedCellContents(double degrees) override
    {
        record("rotateSelectedCellContents", QSizeF(degrees, 0));
        _canvas.rotateSelectedCellContents(degrees);
    }
    void resizeSelectedCells(const QSizeF &size) override
    {
        record("resizeSelectedCells", size);
        _canvas.resizeSelectedCells(size);
    }
    void resizeSelectedCellsProportionalPosition(const QSizeF &delta, bool proportional, qint32 position) override
    {
        // Logged by name alone: delta, proportional flag and position do not show in the line.
        record("resizeSelectedCellsProportionalPosition");
        _canvas.resizeSelectedCellsProportionalPosition(delta, proportional, position);
    }
    void resizeSelectedCellsAndContentToScale(double scale) override
    {
        record("resizeSelectedCellsAndContentToScale", QSizeF(scale, 0));
        _canvas.resizeSelectedCellsAndContentToScale(scale);
    }
    void resizeSelectedCellContents(double scale) override
    {
        record("resizeSelectedCellContents", QSizeF(scale, 0));
        _canvas.resizeSelectedCellContents(scale);
    }
    void setSelectedCellContentRects(const QRectF &rect) override
    {
        // Only the size is logged. A rect at (10, 20) of 30 by 40 gives
        // "setSelectedCellContentRects 30 40", the same line as for any other origin.
        record("setSelectedCellContentRects", rect.size());
        _canvas.setSelectedCellContentRects(rect);
    }
    void resizeSelectedCellsToPredefinedSize(int tag) override
    {
        record("resizeSelectedCellsToPredefinedSize", QSizeF(tag, 0));
        _canvas.resizeSelectedCellsToPredefinedSize(tag);
    }
    void flipSelectedCellContentsHorizontally() override
    {
        record("flipSelectedCellContentsHorizontally");
        _canvas.flipSelectedCellContentsHorizontally();
    }
    void flipSelectedCellContentsVertically() override
    {
        record("flipSelectedCellContentsVertically");
        _canvas.flipSelectedCellContentsVertically();
    }
    void setBorderForSelectedCells(const MVXCellBorderSettings &settings) override
    {
        record("setBorderForSelectedCells");
        _canvas.setBorderForSelectedCells(settings);
    }

private:
    void record(const char *call, const std::optional<QSizeF> &values = std::nullopt)
    {
        QString line = QString::fromLatin1(call);
        // Format 'g' with 6 significant digits drops trailing zeros and hides small rounding
        // errors: 1.50 is written as 1.5, one third as 0.333333.
        if (values)
            line += QStringLiteral(" %1 %2").arg(values->width(), 0, 'g', 6).arg(values->height(), 0, 'g', 6);
        calls << line;
    }

    MVXSelectionOperations &_canvas;
};

// Answers every question for a colour with `answer` at once and keeps the
// colour it was offered.
class AnsweringColorChooser final : public MVXColorChooser
{
public:
    // Left unset, this is an invalid QColor, and that is what the callback then receives.
    QColor answer;
    QColor offered;

    void chooseColor(QWidget *, const QColor &initial, Chosen chosen) override
    {
        offered = initial;
        // Runs before chooseColor returns, so the caller's change is done by the next line of the
        // test; the offered colour is stored first and can be read even inside the callback.
        chosen(answer);
    }
};

// A palette of the selected cells, shown, on a real canvas of a free layout
// whose operations it reaches through a recorder, with the canvas's services;
// lengths in inches.
template <class Palette>
struct PaletteFixture
{
    // The unit is set on the shared instance that the palette is later given, and it stays set
    // after the fixture is gone.
    PaletteFixture() { MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Inches); }

    // Made once the test has set the model up.
    Palette &palette()
    {
        // Later calls return the same palette, so references a test holds to it stay good for the
        // fixture's life.
        if (!_palette) {
            _recorder = std::make_unique<RecordingOperations>(cells.canvas().operations());
            const MVXCanvasEnvironment environment = cells.services.environment();
            _palette = std::make_unique<Palette>(MVXPaletteServices{
                environment.notificationCenter, environment.defaults, MVXMeasurementUtils::instance(),
                environment.scheduler, nullptr});
            _palette->setCanvas(&cells.canvas());
            // Put in place before the palette is shown and before a test can touch it, so no edit
            // made by a test bypasses the recorder.
            _palette->setDelegate(_recorder.get());
            _palette->show();
        }
        return *_palette;
    }
    QStringList &calls()
    {
        // Makes sure the recorder exists before it is dereferenced. The list is returned by
        // reference, so a test can clear it between steps.
        palette();
        return _recorder->calls;
    }

    // Selects `cell` by a click, as the user does.
    void click(MVXCell *cell) { cells.controllerFor(cell)->selectWithShiftKeyPressedAndCmdKeyPressed(false, false); }

    // Types `text` into `field` over what it shows and presses Return.
    static void type(QDoubleSpinBox *field, const QString &text)
    {
        field->setFocus();
        // With the old text selected, the first key replaces it; otherwise the new digits would be
        // mixed into the value shown.
        field->selectAll();
        QTest::keyClicks(field, text);
        // Return ends the edit, on which the spin box emits editingFinished.
        QTest::keyClick(field, Qt::Key_Return);
    }

    CellCanvas cells;

private:
    // Members are destroyed in reverse order: the palette goes first, then the recorder it points
    // to, then the canvas both of them use. Keep this order of declaration.
    std::unique_ptr<RecordingOperations> _recorder;
    std::unique_ptr<Palette> _palette;
};

using CellPaletteFixture = PaletteFixture<MVXCellPropertiesViewController>;
