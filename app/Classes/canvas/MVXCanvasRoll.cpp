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
    // Posted once the work at hand is done after the model changed cells,
    // however many.
    center.addObserver(this, MVXPageCutmarkRefreshNotification, _document,
                       [this](const platform::Notification &) { followChangedCells(); });
    center.addObserver(this, MVXClosingDocumentNotification, _document, [this](const platform::Notification &) {
        _inputs.environment->notificationCenter->removeObserver(this, MVXPrinterPaperSourceChangeNotification,
                                                               _document);
        _inputs.environment->notificationCenter->removeObserver(this, MVXPageCutmarkRefreshNotification, _document);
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

void MVXCanvasRoll::moveSelectedCells(const std::function<void(MVXPageViewController &page)> &movePage)
{
    // The roll follows once the cells of every page have moved, so that each
    // page takes the height of where its cells are now. Each moving page is
    // measured right after its own cells moved, while they are at hand: no
    // other page's move changes them, the arrangement takes the height the
    // page keeps from it, and once every page moved the first ones' cells
    // have long left the processor's caches. For the same reason a moving
    // page from the first that changed its height on takes its frame, and
    // lays itself out when its size changed, at once.
    const QList<MVXPageViewController *> pages = _inputs.pages();
    const bool follow = _inputs.isRollPaper() && !_followingCellViews;
    const MVXCellViewDelegate *clicked = follow ? clickedPage() : nullptr;
    const bool arranged = !follow || _inputs.arrangedAsRoll();
    bool heightChanged = false;
    QList<MVXPageViewController *> moving;
    {
        const QScopedValueRollback<bool> movingCells(_movingSelectedCells, true);
        for (qsizetype index = 0; index < pages.size(); ++index) {
            MVXPageViewController *page = pages.at(index);
            movePage(*page);
            if (!follow || !isMoving(*page, clicked))
                continue;
            moving << page;
            const QScopedValueRollback<bool> following(_followingCellViews, true);
            heightChanged = _inputs.pageHeightChanged(index) || heightChanged;
            if (heightChanged && arranged)
                _inputs.placePageAhead(index);
        }
    }
    if (follow) {
        const QScopedValueRollback<bool> following(_followingCellViews, true);
        followMovedPages(arranged, heightChanged, moving);
    }
}

void MVXCanvasRoll::markedCellMoved()
{
    if (!_movingSelectedCells)
        followMovingCells();
}

void MVXCanvasRoll::followChangedCells()
{
    if (!_inputs.isRollPaper() || _followingCellViews)
        return;
    // The views have followed their cells already; a page measures them
    // again only where one changed.
    const QScopedValueRollback<bool> following(_followingCellViews, true);
    const qsizetype count = _inputs.pages().size();
    for (qsizetype index = 0; index < count; ++index) {
        if (_inputs.pageHeightChanged(index)) {
            _inputs.arrangeDocument();
            return;
        }
    }
}

const MVXCellViewDelegate *MVXCanvasRoll::clickedPage() const
{
    const MVXCellViewController *clicked = _inputs.markedCell();
    return clicked ? clicked->delegate() : nullptr;
}

bool MVXCanvasRoll::isMoving(const MVXPageViewController &page, const MVXCellViewDelegate *clickedPage)
{
    return &page.cells() == clickedPage || page.cells().numberOfSelectedCells() != 0;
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
    const QList<MVXPageViewController *> pages = _inputs.pages();
    const MVXCellViewDelegate *clicked = clickedPage();
    const bool arranged = _inputs.arrangedAsRoll();
    bool heightChanged = false;
    QList<MVXPageViewController *> moving;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        MVXPageViewController *page = pages.at(index);
        if (!isMoving(*page, clicked))
            continue;
        moving << page;
        heightChanged = _inputs.pageHeightChanged(index) || heightChanged;
    }
    followMovedPages(arranged, heightChanged, moving);
}

void MVXCanvasRoll::followMovedPages(bool arranged, bool heightChanged,
                                     const QList<MVXPageViewController *> &moving)
{
    // Inside a batch of edits a page's guides have followed its cells' views
    // already, as they moved. A page that the arrangement only moves keeps
    // its guides: those of the moving pages follow their cells here.
    if (!arranged)
        _inputs.arrangeDocument();
    else if (heightChanged)
        _inputs.arrangeAfterCellsMoved();
    for (MVXPageViewController *page : moving)
        if (!page->cells().marksFollowCellViews())
            page->cuts().update();
}
