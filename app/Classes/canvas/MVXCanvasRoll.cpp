#include "canvas/MVXCanvasRoll.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "editing/MVXCanvasNotifications.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPrintInfo.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "views/MVXAutocutBar.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoGroup.h"
#include "platform/store/Observation.h"

#include <QScopedValueRollback>

#include <utility>

MVXCanvasRoll::MVXCanvasRoll(MVXDocument *document, Inputs inputs)
    : _document(document), _inputs(std::move(inputs)), _autocutBar(_inputs.autocutBar)
{
    if (_autocutBar)
        connect(_autocutBar, &MVXAutocutBar::segmentClicked, this, &MVXCanvasRoll::autocutSelection);
}

MVXCanvasRoll::~MVXCanvasRoll()
{
    _inputs.environment->notificationCenter->removeObserver(this);
}

MVXAutocutBar *MVXCanvasRoll::autocutBar() const
{
    return _autocutBar;
}

void MVXCanvasRoll::followDocument()
{
    if (!_document)
        return;
    platform::NotificationCenter &center = *_inputs.environment->notificationCenter;
    center.addObserver(this, MVXPrinterPaperSourceChangeNotification, _document,
                       [this](const platform::Notification &n) {
                           const QVariant roll = n.userInfo.value(MVXPrinterRollPaperSelectedKey);
                           rollpaperChanged(roll.isValid() ? std::optional<bool>(roll.toBool()) : std::nullopt);
                       });
    center.addObserver(this, MVXClosingDocumentNotification, _document, [this](const platform::Notification &) {
        _inputs.environment->notificationCenter->removeObserver(this, MVXPrinterPaperSourceChangeNotification,
                                                               _document);
        store::removeObserver(this, _document);
    });
    store::observe(this, _document, MVXDocument::autoCutModeKey, store::ObserveOption::Initial,
                   [this](const store::Change &) {
                       const std::optional<qint16> mode = _document ? _document->autoCutMode() : std::nullopt;
                       _autocutMode = mode.value_or(noAutocutMode);
                       if (_autocutBar)
                           _autocutBar->setSelectedSegment(_autocutMode);
                       updateAutocutMode(_autocutMode);
                   });
}

void MVXCanvasRoll::autocutSelection(int mode)
{
    MVXPrintInfo *info = _document ? _document->printInfo() : nullptr;
    if (!info)
        return;
    {
        const platform::UndoGroup step(MVXModelUndo::undoManager(info));
        info->setAutoCutMode(qint16(mode));
        MVXModelUndo::setActionName(info, QT_TRANSLATE_NOOP("Localizable", "Change Cutting Mode"));
    }
    updateAutocutMode(mode);
}

void MVXCanvasRoll::updateAutocutMode(int mode)
{
    for (MVXPageViewController *page : _inputs.pages())
        page->cuts().setAutocutMode(mode);
}

void MVXCanvasRoll::rollpaperChanged(std::optional<bool> roll)
{
    if (!_autocutBar)
        return;
    const bool visible = !_autocutBar->isHidden();
    const bool rollSelected = roll.value_or(_inputs.isRollPaper());
    if (rollSelected == visible)
        return;
    // The canvas's layout gives the bar's height to or takes it from the scroll view.
    _autocutBar->setVisible(rollSelected);
    _inputs.arrangeDocument();
}

void MVXCanvasRoll::moveSelectedCells(const std::function<void()> &move)
{
    // The roll follows once the cells of every page have moved, so that each
    // page takes the height of where its cells are now.
    {
        const QScopedValueRollback<bool> moving(_movingSelectedCells, true);
        move();
    }
    followMovingCells();
}

void MVXCanvasRoll::markedCellMoved()
{
    if (!_movingSelectedCells)
        followMovingCells();
}

void MVXCanvasRoll::followMovingCells()
{
    if (!_inputs.isRollPaper() || _followingCellViews)
        return;
    const QScopedValueRollback<bool> following(_followingCellViews, true);
    // Every mouse event of a drag comes here. Only the pages of the moving
    // cells (the selected ones and the clicked one) can change: while none of
    // them changes its height no page moves, and their cut guides alone follow
    // the cells, so an event costs what the selection does, not the whole roll.
    // Inside a batch of edits a page's guides have followed its cells' views
    // already, as they moved.
    const MVXCellViewController *clicked = _inputs.markedCell();
    const MVXCellViewDelegate *clickedPage = clicked ? clicked->delegate() : nullptr;
    const QList<MVXPageViewController *> pages = _inputs.pages();
    bool heightChanged = !_inputs.arrangedAsRoll();
    QList<MVXPageViewController *> moving;
    for (qsizetype index = 0; index < pages.size() && !heightChanged; ++index) {
        MVXPageViewController *page = pages.at(index);
        if (&page->cells() != clickedPage && page->cells().numberOfSelectedCells() == 0)
            continue;
        moving << page;
        heightChanged = _inputs.pageHeightChanged(index);
    }
    if (heightChanged) {
        _inputs.arrangeDocument();
    } else {
        for (MVXPageViewController *page : std::as_const(moving))
            if (!page->cells().marksFollowCellViews())
                page->cuts().update();
    }
}
