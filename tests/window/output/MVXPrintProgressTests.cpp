#include "window/output/MVXPrintProgress.h"
#include "window/output/MVXRollCutting.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    quint64 finished;
    quint64 pageCount;
    double pageFraction;
    double fraction;
    qsizetype page;
};

void expectReports(const MVXPrintProgress &progress, qsizetype lastPage, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXPrintProgress::Report report = progress.report(c.finished, c.pageCount, c.pageFraction);
        EXPECT_DOUBLE_EQ(report.fraction, c.fraction);
        EXPECT_EQ(report.page, c.page);
        EXPECT_EQ(report.lastPage, lastPage);
    }
}

} // namespace

// Pages 3 to 5 of the document: the page line counts over the document.
TEST(MVXPrintProgress, SheetPagesAreNamedOverTheDocument)
{
    const MVXPrintProgress progress({2, 3}, {1, 1, 1});
    expectReports(progress, 5,
                  {{"the first page starts", 0, 3, 0.0, 0.0, 3},
                   {"half of the second", 1, 3, 0.5, 0.5, 4},
                   {"the third starts", 2, 3, 0.0, 2.0 / 3.0, 5},
                   {"the end of the run", 3, 3, 1.0, 1.0, 5}});
}

// A roll run counts pieces (a page count of 0): two pages cut into three
// pieces each. The page line names the page the piece belongs to and the
// bar ends at 100 %.
TEST(MVXPrintProgress, RollPiecesCountOverThePagesOfTheRun)
{
    const MVXPrintProgress progress({0, 2}, {3, 3});
    expectReports(progress, 2,
                  {{"the first piece starts", 0, 0, 0.0, 0.0, 1},
                   {"half of the third piece", 2, 0, 0.5, 2.5 / 6.0, 1},
                   {"the second page's first piece", 3, 0, 0.0, 0.5, 2},
                   {"the last piece done", 5, 0, 1.0, 1.0, 2},
                   {"the end of the run", 6, 0, 1.0, 1.0, 2}});
}

// A page without cut guides prints in one piece, whatever the others do.
TEST(MVXPrintProgress, APageWithoutCutsIsOnePiece)
{
    const MVXPrintProgress progress({4, 3}, {2, 0, 3});
    expectReports(progress, 7,
                  {{"the first page's second piece", 1, 0, 0.0, 1.0 / 6.0, 5},
                   {"the uncut page", 2, 0, 0.5, 2.5 / 6.0, 6},
                   {"the last page", 3, 0, 0.0, 0.5, 7}});
}

// A roll is cut as the run's pages say, whichever page is in view: the mode
// of the first page with cut guides, and each page's own sections.
TEST(MVXRollCutting, EveryPageOfTheRunCounts)
{
    using Page = MVXRollCutting::Page;
    const Page uncut{false, 1, 1};
    const Page cutThree{true, 1, 3};
    const Page cutTwo{true, 1, 2};
    const struct
    {
        const char *name;
        bool roll;
        QList<Page> pages;
        qint32 mode;
        QList<quint64> pieces;
    } cases[] = {
        {"the first page has no guides, the others do", true, {uncut, cutThree, cutTwo}, 1, {1, 3, 2}},
        {"no page has guides", true, {uncut, uncut}, 4, {1, 1}},
        {"sheets are not cut", false, {cutThree, cutTwo}, 4, {1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXRollCutting cutting = MVXRollCutting::forPages(c.roll, c.pages);
        EXPECT_EQ(cutting.mode, c.mode);
        EXPECT_EQ(cutting.piecesPerPage, c.pieces);
    }
}
