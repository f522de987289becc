#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class MVXAutocutBar;
class MVXCellViewController;
class MVXCellViewDelegate;
class MVXDocument;
class MVXPageViewController;
struct MVXCanvasEnvironment;

// One canvas on roll paper: the automatic-cut bar, shown on a roll only; the
// document's cutting mode, which the bar shows and every page's cut guides
// follow; and the roll's pages taking the heights of the cells moving on
// them.
//
// It reads the cutting mode from the document; the bar, the pages, whether
// they are a roll and their arrangement come from the inputs given at
// construction. Owned by the canvas. GUI thread only.
class MVXCanvasRoll final : public QObject
{
    Q_OBJECT

public:
    // The mode of a document that has none: no automatic cuts.
    static constexpr int noAutocutMode = 4;

    struct Inputs
    {
        // The canvas's services; they outlive the roll.
        const MVXCanvasEnvironment *environment = nullptr;
        // The bar under the canvas; it may go first.
        MVXAutocutBar *autocutBar = nullptr;
        // The pages are roll paper (the window's print settings, else the document).
        std::function<bool()> isRollPaper;
        // The canvas's page controllers, in page order.
        std::function<QList<MVXPageViewController *>()> pages;
        // The cell the rulers mark (the one clicked last); nullptr: none.
        std::function<const MVXCellViewController *()> markedCell;
        // Places the pages again.
        std::function<void()> arrangeDocument;
        // Places the pages again after cells moved on them: a page that
        // keeps its size keeps its cut guides.
        std::function<void()> arrangeAfterCellsMoved;
        // The pages were last arranged as a roll, as many as there are now.
        std::function<bool()> arrangedAsRoll;
        // The roll page at `index` needs another height than at the last arrangement.
        std::function<bool(qsizetype index)> pageHeightChanged;
        // While cells move page after page: the page at `index` takes its
        // frame now, below a page that changed its height or as one
        // (MVXCanvasArrangement::placeRollPageAhead).
        std::function<void(qsizetype index)> placePageAhead;
    };

    // `document` may go first.
    MVXCanvasRoll(MVXDocument *document, Inputs inputs);
    ~MVXCanvasRoll() override;
    MVXCanvasRoll(const MVXCanvasRoll &) = delete;
    MVXCanvasRoll &operator=(const MVXCanvasRoll &) = delete;

    // Follows the document's cutting mode and paper source from now on;
    // once the pages exist, so that they hear of a new paper source first.
    void followDocument();

    // The automatic-cut bar under the canvas, shown on roll paper only; nullptr once it went.
    MVXAutocutBar *autocutBar() const;
    // The document's automatic-cutting mode (noAutocutMode when it has none).
    int autocutMode() const { return _autocutMode; }
    // The cutting-mode control chose `mode`: stored in the document as one
    // undoable step, and every page follows.
    void autocutSelection(int mode);
    // The print settings switched between a roll and sheets (`roll`), or the
    // canvas looks at the document itself (nullopt): the automatic-cut bar
    // shows on a roll only, and the pages are arranged in the room left.
    void rollpaperChanged(std::optional<bool> roll);

    // Moves the selected cells of every page with `movePage`, page after
    // page; on a roll the pages then take the heights of where the cells are now.
    void moveSelectedCells(const std::function<void(MVXPageViewController &page)> &movePage);
    // The marked cell's view moved or changed size: a roll page grows or shrinks with it.
    void markedCellMoved();
    // While set, roll pages take their height from their cell views as they
    // are on screen (a cell being dragged), not from the model.
    bool followingCellViews() const { return _followingCellViews; }

private:
    void updateAutocutMode(int mode);
    // On roll paper, the pages take the heights of the moving cells.
    void followMovingCells();
    // On roll paper, the pages take the heights their cells need after the
    // model changed them (undo, redo, a palette): no move on the canvas
    // brings those along.
    void followChangedCells();
    // The cells of the clicked cell's page (nullptr: none).
    const MVXCellViewDelegate *clickedPage() const;
    // The page's cells move: it has selected cells or the clicked one.
    static bool isMoving(const MVXPageViewController &page, const MVXCellViewDelegate *clickedPage);
    // After the moving pages took their heights: pages not `arranged` as a
    // roll yet are placed anew, each with its cut guides; a page that needs
    // another height re-arranges the roll; and the moving pages' cut guides
    // follow their cells.
    void followMovedPages(bool arranged, bool heightChanged, const QList<MVXPageViewController *> &moving);

    QPointer<MVXDocument> _document;
    Inputs _inputs;
    QPointer<MVXAutocutBar> _autocutBar;
    int _autocutMode = noAutocutMode;
    bool _followingCellViews = false;
    // The selected cells are being moved, page after page.
    bool _movingSelectedCells = false;
};
