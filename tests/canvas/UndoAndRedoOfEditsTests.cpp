// Every edit a user makes on a document's canvas is one step of Undo: Undo
// gives back the document exactly as it was before the edit, Redo exactly as
// the edit left it, and the canvas shows what the document holds after each.
#include "CellCanvas.h"

#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXCellOperations.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageCutGuides.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXGuideLine.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXWindowActions.h"
#include "layout/geometry/MVXCellUtils.h"
#include "layout/kinds/MVXLayout.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXGuide.h"
#include "views/MVXGuideViewController.h"
#include "views/alignment/MVXAlignmentLine.h"

#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObject.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace {

// A value as the user can tell it apart: lengths, scales and angles to a
// thousandth, below which a placement computed again differs by rounding.
QString shown(const QVariant &value)
{
    if (value.typeId() != QMetaType::Float && value.typeId() != QMetaType::Double)
        return value.toString();
    const double number = value.toDouble();
    return QString::number(std::abs(number) < 0.0005 ? 0.0 : number, 'f', 3);
}

// The values of `object` a user can see or change but those `leftOut`;
// dates and stored previews are left out, they are the document's bookkeeping.
QString valuesOf(const store::ManagedObject *object, const QStringList &leftOut = {})
{
    if (!object)
        return QStringLiteral("none");
    QStringList values;
    for (const store::AttributeDescription *attribute : object->entity().attributes()) {
        if (attribute->type == store::AttributeType::Date || attribute->type == store::AttributeType::BinaryData
            || leftOut.contains(attribute->name))
            continue;
        values << attribute->name + QLatin1Char('=') + shown(object->attributeValue(attribute->index));
    }
    return object->entity().name() + QLatin1Char('{') + values.join(QLatin1Char(' ')) + QLatin1Char('}');
}

// A cell with its border and its picture's placement, the picture named by
// its place among the section's images. Its z shows as its place in the
// page's stack: the numbers themselves are not seen.
QString cellState(MVXCell *cell, const QList<MVXImage *> &images)
{
    QString state = valuesOf(cell, {QStringLiteral("z")}) + QLatin1Char(' ') + valuesOf(cell->border());
    if (const MVXImageContent *content = cell->imageContent())
        state += QStringLiteral(" %1 image %2").arg(valuesOf(content)).arg(images.indexOf(content->image()));
    return state;
}

// The document as the user sees it: print settings, the layout, the border
// of the section, the images, and page by page in order its cut marks,
// guide lines and cells from back to front.
std::string documentState(MVXDocument *document)
{
    QStringList lines{valuesOf(document), valuesOf(document->printInfo())};
    for (MVXSection *section : document->sections()) {
        lines << valuesOf(section) << valuesOf(section->border()) << valuesOf(section->layout());
        const QList<MVXImage *> images = section->images();
        for (const MVXImage *image : images)
            lines << QStringLiteral("  ") + valuesOf(image);
        for (MVXPage *page : section->pages()) {
            lines << QStringLiteral("  page");
            for (const MVXCutMark *mark : page->cutmarks())
                lines << QStringLiteral("    ") + valuesOf(mark);
            for (const MVXGuideLine *guide : page->guides())
                lines << QStringLiteral("    ") + valuesOf(guide);
            for (MVXCell *cell : page->sortedCells())
                lines << QStringLiteral("    ") + cellState(cell, images);
        }
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// What the canvas shows: page by page, the frames and turns of the cells,
// back to front, as each page shows them once it comes into view.
std::string canvasState(MVXMainDocumentViewController &canvas)
{
    QStringList lines;
    for (qsizetype index = 0; index < canvas.getPageCount(); ++index) {
        MVXPageViewController *page = canvas.controllerForPageAtIndex(index);
        lines << QStringLiteral("page %1").arg(index);
        if (!page)
            continue;
        page->cells().load();
        for (const MVXCellViewController *cell : page->cells().controllers()) {
            const QRectF frame = cell->cellRect();
            lines << QStringLiteral("  %1 %2 %3 %4 turned %5 picture %6 at %7")
                         .arg(frame.x())
                         .arg(frame.y())
                         .arg(frame.width())
                         .arg(frame.height())
                         .arg(cell->getCellRotation())
                         .arg(cell->getContentRotation())
                         .arg(cell->getContentScale());
        }
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The document after every cell on the canvas wrote what it shows back
// into it, as the next edit of cells does: what the canvas shows differs
// from the document where this differs from documentState().
std::string stateWrittenBackByTheCanvas(CellCanvas &canvas)
{
    MVXCellOperations &operations = canvas.canvas().operations();
    operations.beginGlobalUpdatingCells();
    operations.performOnAllCells([](MVXCellViewController &, double) {});
    operations.endGlobalUpdatingCells();
    canvas.settle();
    return documentState(canvas.model.document());
}

// A document in a free layout on two A4 pages (or one roll page): a stack
// of three overlapping cells with pictures on the first page, one on the
// second; the middle cell of the stack is selected.
class EditedDocument
{
public:
    explicit EditedDocument(bool roll)
    {
        if (roll)
            canvas.model.setPageSize(QSizeF(595, qInf()));
        canvas.addCell(QRectF(60, 60, 200, 150), canvas.model.addImage(QSize(40, 30)));
        MVXCell *middle = canvas.addCell(QRectF(120, 100, 150, 200), canvas.model.addImage(QSize(30, 40)), 10);
        canvas.addCell(QRectF(40, 250, 120, 120), canvas.model.addImage(QSize(40, 40)));
        if (!roll)
            canvas.addCell(QRectF(100, 100, 200, 200), canvas.model.addImage(QSize(50, 40)), 0, 1);
        canvas.controllerFor(middle)->setSelectedWasClicked(true, true);
        canvas.settle();
        // What the user does is grouped into one step per event, as in the application.
        canvas.model.undoManager().setGroupsByEvent(true);
    }

    MVXDocument *document() { return canvas.model.document(); }
    MVXCell *selectedCell() { return canvas.canvas().selection().currentCell(); }
    // The first page's cells, back to front.
    QList<MVXCell *> firstPageCells() { return canvas.model.page(0)->sortedCells(); }
    MVXCellOperations &operations() { return canvas.canvas().operations(); }
    MVXPageViewController &firstPage() { return canvas.page(0); }
    MVXGuideViewController &cutGuides() { return *firstPage().cuts().guideViewController(); }

    // The first page gets a custom cut mark at `position`.
    void addCutMark(double position)
    {
        firstPage().cuts().setAutocutMode(3);
        firstPage().cutPageAt(position, false);
    }

    // A horizontal guide line dropped on the first page.
    void addGuideLine()
    {
        auto line = std::make_shared<MVXAlignmentLine>(QPointF(), QPointF(), true, false, true);
        line->setIsManual(true);
        firstPage().guideLines().add(line, 140);
    }

    CellCanvas canvas;
};

using Edit = std::function<void(EditedDocument &)>;

struct EditCase
{
    friend void PrintTo(const EditCase &edit, std::ostream *out) { *out << edit.name; }

    const char *name;
    Edit edit;
    bool roll = false;
    // What the document holds before the edit, made as the user makes it
    // but left out of what Undo undoes.
    Edit before = {};
};

void trigger(EditedDocument &document, MVXCommand command)
{
    ASSERT_TRUE(document.canvas.services.actions.action(command)->isEnabled());
    document.canvas.services.actions.trigger(command);
}

// A palette's edit of the selected cells: one batch of cell edits.
Edit paletteEdit(const std::function<void(MVXCellOperations &)> &edit)
{
    return [edit](EditedDocument &document) {
        MVXCellOperations &operations = document.operations();
        operations.beginGlobalUpdatingCells();
        edit(operations);
        operations.endGlobalUpdatingCells();
    };
}

Edit command(MVXCommand id)
{
    return [id](EditedDocument &document) { trigger(document, id); };
}

void arrowKey(EditedDocument &document)
{
    QWidget *view = document.canvas.canvas().documentScrollView();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
}

MVXCellBorderSettings frameBorder()
{
    MVXCellBorderSettings border;
    border.setBorderType(1);
    border.setBorderWidths(MVXEdgeInsets{4, 6, 8, 10});
    return border;
}

// The document's pictures in the cells of a 3 by 3 grid.
void gridTemplate(EditedDocument &document)
{
    ASSERT_TRUE(document.canvas.model.useLayoutTemplate("grid_3x3"));
}

// The first cell of the first page dragged onto its last cell, dropped at `position`.
Edit gridDrop(MVXDocument::DropPosition position)
{
    return [position](EditedDocument &document) {
        const QList<MVXCell *> cells = document.firstPageCells();
        document.document()->moveCellsToCellOnPageUsingPosition({cells.first()}, cells.last(),
                                                                 document.canvas.model.page(0), position);
    };
}

const EditCase editCases[] = {
    {"ArrowKeyMove", arrowKey},
    {"Move", paletteEdit([](MVXCellOperations &o) { o.moveSelectedCellsByDelta(QSizeF(30, -20)); })},
    {"Resize", paletteEdit([](MVXCellOperations &o) { o.resizeSelectedCells(QSizeF(250, 100)); })},
    {"ResizeByHandle",
     paletteEdit([](MVXCellOperations &o) { o.resizeSelectedCellsProportionalPosition(QSizeF(40, 25), false, 2); })},
    {"LargestSize",
     paletteEdit([](MVXCellOperations &o) { o.resizeSelectedCellsToPredefinedSize(MVXCellUtils::SizeTagLargest); })},
    {"ResizeWithPicture", paletteEdit([](MVXCellOperations &o) { o.resizeSelectedCellsAndContentToScale(1.3); })},
    {"Rotate", paletteEdit([](MVXCellOperations &o) { o.rotateSelectedCells(30); })},
    {"RotatePicture", paletteEdit([](MVXCellOperations &o) { o.rotateSelectedCellContents(90); })},
    {"FlipHorizontally", command(MVXCommand::FlipHorizontally)},
    {"FlipVertically", command(MVXCommand::FlipVertically)},
    {"Border", paletteEdit([](MVXCellOperations &o) { o.setBorderForSelectedCells(frameBorder()); })},
    // The selected cell's picture fills it at a scale of 5.
    {"PictureScale", paletteEdit([](MVXCellOperations &o) { o.resizeSelectedCellContents(7.5); })},
    {"PictureOffset", paletteEdit([](MVXCellOperations &o) { o.moveSelectedCellContentsByDelta(QSizeF(12, -7)); })},
    {"PictureRect", paletteEdit([](MVXCellOperations &o) { o.setSelectedCellContentRects(QRectF(-20, -10, 300, 225)); })},
    {"CenterOnPage", command(MVXCommand::CenterOnPage)},
    {"BringToFront", command(MVXCommand::BringToFront)},
    {"BringForward", command(MVXCommand::BringForward)},
    {"SendBackward", command(MVXCommand::SendBackward)},
    {"SendToBack", command(MVXCommand::SendToBack)},
    {"Duplicate", command(MVXCommand::DuplicateCells)},
    {"Delete", command(MVXCommand::DeleteCells)},
    {"DeleteAllOnPage",
     [](EditedDocument &d) {
         d.operations().selectAll(true);
         trigger(d, MVXCommand::DeleteCells);
     }},
    {"HidePicture", [](EditedDocument &d) { d.firstPage().cells().hideSelectedCells(); }},
    {"MoveToOtherPage", [](EditedDocument &d) { d.document()->moveCellsToPage({d.selectedCell()}, d.canvas.model.page(1)); }},
    {"AddPage", command(MVXCommand::AddPage)},
    {"DeletePage", command(MVXCommand::DeletePage)},
    {"TemplateChange", gridTemplate},
    {"SectionBorder",
     [](EditedDocument &d) { d.canvas.model.section()->setBorderSettings(frameBorder()); }, false, gridTemplate},
    {"GridDropAfter", gridDrop(MVXDocument::DropAfter), false, gridTemplate},
    {"GridExchange", gridDrop(MVXDocument::DropExchange), false, gridTemplate},
    {"CropToFit", [](EditedDocument &d) { d.document()->setScaleToFitValue(true); }},
    {"RotateToFit", [](EditedDocument &d) { d.document()->setRotateToFitValue(true); }},
    {"PageSize", [](EditedDocument &d) { d.document()->setPageSize(QSizeF(842, 1191)); }},
    {"GuideLineAdd", [](EditedDocument &d) { d.addGuideLine(); }},
    {"GuideLineDelete",
     [](EditedDocument &d) { d.firstPage().guideLines().remove(d.firstPage().guideLines().lines().first()->userInfo()); },
     false, [](EditedDocument &d) { d.addGuideLine(); }},
    {"CuttingMode", [](EditedDocument &d) { d.canvas.canvas().roll().autocutSelection(2); }, true},
    {"CutMarkAdd", [](EditedDocument &d) { d.firstPage().cutPageAt(330, false); }, true,
     [](EditedDocument &d) { d.addCutMark(150); }},
    {"CutMarkMove",
     [](EditedDocument &d) {
         MVXGuide *guide = d.cutGuides().guides().last();
         d.cutGuides().moveGuide(guide, guide->position, guide->position + 60);
     },
     true, [](EditedDocument &d) { d.addCutMark(150); }},
    {"CutMarkDelete", [](EditedDocument &d) { d.cutGuides().removeGuide(d.cutGuides().guides().last()); }, true,
     [](EditedDocument &d) { d.addCutMark(150); }},
    {"CutMarkToManual",
     [](EditedDocument &d) { d.firstPage().cuts().toggleManualGuide(d.cutGuides().guides().last()); }, true,
     [](EditedDocument &d) { d.addCutMark(150); }},
};

class UndoAndRedoOfEditsTest : public ::testing::TestWithParam<EditCase>
{
protected:
    void SetUp() override
    {
        // Deleting a page asks first; the user agrees.
        platform::AlertPresenter::setPresenter([](const platform::Alert &) { return 0; });
    }
    void TearDown() override { platform::AlertPresenter::setPresenter({}); }
};

} // namespace

TEST_P(UndoAndRedoOfEditsTest, UndoRestoresTheDocumentAndRedoRepeatsTheEdit)
{
    const EditCase &edit = GetParam();
    EditedDocument document(edit.roll);
    platform::UndoManager &undo = document.canvas.model.undoManager();
    if (edit.before) {
        edit.before(document);
        document.canvas.settle();
        undo.removeAllActions();
    }
    ASSERT_FALSE(undo.canUndo());
    MVXMainDocumentViewController &canvas = document.canvas.canvas();
    const std::string documentBefore = documentState(document.document());
    const std::string canvasBefore = canvasState(canvas);

    edit.edit(document);
    // Back in the event loop the edit's step closes; what the canvas does
    // later, when idle, is no part of it.
    QCoreApplication::processEvents();
    document.canvas.settle();
    const std::string documentAfter = documentState(document.document());
    const std::string canvasAfter = canvasState(canvas);
    ASSERT_NE(documentAfter, documentBefore) << "the edit changes the document";
    ASSERT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.undoActionName().isEmpty()) << "the Undo command names the step";

    undo.undo();
    document.canvas.settle();
    EXPECT_FALSE(undo.redoActionName().isEmpty()) << "the Redo command names the step";
    EXPECT_EQ(documentState(document.document()), documentBefore) << "undone";
    EXPECT_EQ(canvasState(canvas), canvasBefore) << "the canvas after undo";
    EXPECT_FALSE(undo.canUndo()) << "the edit is one step";

    undo.redo();
    document.canvas.settle();
    EXPECT_FALSE(undo.undoActionName().isEmpty()) << "the Undo command names the step";
    EXPECT_EQ(documentState(document.document()), documentAfter) << "redone";
    EXPECT_EQ(canvasState(canvas), canvasAfter) << "the canvas after redo";

    undo.undo();
    document.canvas.settle();
    EXPECT_EQ(documentState(document.document()), documentBefore) << "undone again";
    EXPECT_EQ(canvasState(canvas), canvasBefore) << "the canvas after the second undo";
    // Last: writing the cells back renumbers their z, a step of its own.
    EXPECT_EQ(stateWrittenBackByTheCanvas(document.canvas), documentBefore) << "the cells' views after undo";
}

INSTANTIATE_TEST_SUITE_P(Edits, UndoAndRedoOfEditsTest, ::testing::ValuesIn(editCases),
                         [](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });
