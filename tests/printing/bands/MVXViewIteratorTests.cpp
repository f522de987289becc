/*
 * Checks how MVXViewIterator cuts a page view into bands of pixel rows and hands them out. A test
 * builds a page, constructs an iterator on it, sets any extents or rows per band, and then
 * prepares it with a resolution, which fixes scale and bounds. After that the bands are either
 * pushed through three blocks (segment start, band, segment end) or pulled one at a time with
 * nextBand(). The page records what it was asked to draw and when it was prepared and restored,
 * and its one-shot render serves as the reference for the pixels.
 */
#include "printing/bands/MVXViewIterator.h"

#include "printing/bands/MVXViewIteratorProtocol.h"

#include "BandTestPage.h"
#include "LogCapture.h"
#include "RunOffGuiThread.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace {

using TestPage = BandTestPage;

TEST(MVXViewIteratorTest, LetterPageGeometryAt720Dpi)
{
    // The inner scope ends the iterator's life before the last check, because the page is restored
    // when the iterator is destroyed.
    TestPage page(QRectF(0, 0, 612, 792));
    {
        MVXViewIterator iterator(page);
        EXPECT_EQ(page.prepared, 1);
        ASSERT_TRUE(iterator.prepareWithResolution(QSizeF(720, 720)));
        EXPECT_DOUBLE_EQ(iterator.hScale(), 10.0);
        // Band height in points: 64 rows at 10 rows per point are 6.4 points.
        EXPECT_DOUBLE_EQ(iterator.bandSize(), 6.4);
        EXPECT_EQ(iterator.bandPixels(), QSize(6120, 64));

        QList<QRectF> destinations;
        QList<int> bandRows;
        QList<QSizeF> segments;
        int posts = 0;
        iterator.enumerateBandsWithCuts(
            std::nullopt,
            [&](bool flag, QSizeF size) {
                EXPECT_FALSE(flag);
                segments.append(size);
                return true;
            },
            [&](const QImage &band, const QRectF &dst) {
                destinations.append(dst);
                bandRows.append(band.height());
            },
            [&] { return ++posts > 0; });
        EXPECT_EQ(segments, QList<QSizeF>{QSizeF(612, 792)});
        EXPECT_EQ(posts, 1);
        // 792 points at 10 rows per point are 7920 rows. 123 full bands take 7872 of them, and the
        // 124th holds the remaining 48 rows, or 4.8 points.
        ASSERT_EQ(destinations.size(), 124);
        EXPECT_NEAR(page.drawn.last().height(), 4.8, 1e-9);
        EXPECT_EQ(destinations.last(), QRectF(0, 123 * 64, 6120, 48));
        EXPECT_EQ(bandRows.last(), 48);
        EXPECT_EQ(bandRows.first(), 64);
    }
    EXPECT_EQ(page.restored, 1);
}

TEST(MVXViewIteratorTest, CutsSplitThePageIntoSegments)
{
    const struct
    {
        const char *name;
        QList<double> cuts;
        QList<QSizeF> segments;
    } cases[] = {
        {"one cut", {300}, {QSizeF(612, 300), QSizeF(612, 492)}},
        {"a cut at the top and a repeated cut are skipped", {0, 300, 300}, {QSizeF(612, 300), QSizeF(612, 492)}},
        {"a cut past the page runs on to it", {900}, {QSizeF(612, 900)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestPage page(QRectF(0, 0, 612, 792));
        MVXViewIterator iterator(page);
        ASSERT_TRUE(iterator.prepareWithResolution(QSizeF(72, 72)));
        QList<QSizeF> segments;
        QList<QRectF> firstDestinations;
        int posts = 0;
        // Raised when a segment starts and cleared by the first band after it, so that only the
        // first destination of each segment is collected.
        bool segmentStart = false;
        iterator.enumerateBandsWithCuts(
            c.cuts,
            [&](bool, QSizeF size) {
                segments.append(size);
                segmentStart = true;
                return true;
            },
            [&](const QImage &, const QRectF &dst) {
                if (segmentStart)
                    firstDestinations.append(dst);
                segmentStart = false;
            },
            [&] { return ++posts > 0; });
        EXPECT_EQ(segments, c.segments);
        EXPECT_EQ(posts, c.segments.size());
        // Destinations count from the top of their segment, not of the page: the band after the
        // cut at 300 starts at row 0 again.
        for (const QRectF &dst : firstDestinations)
            EXPECT_EQ(dst.y(), 0);
    }
}

TEST(MVXViewIteratorTest, BlocksAnsweringNoStopTheWalk)
{
    TestPage page(QRectF(0, 0, 100, 100));
    MVXViewIterator iterator(page);
    ASSERT_TRUE(iterator.prepareWithResolution(QSizeF(72, 72)));
    int bands = 0;
    int posts = 0;
    // The first block answers no before the first segment, so neither a band nor the closing block
    // may follow.
    iterator.enumerateBandsWithCuts(
        QList<double>{50}, [](bool, QSizeF) { return false; }, [&](const QImage &, const QRectF &) { ++bands; },
        [&] { return ++posts > 0; });
    EXPECT_EQ(bands, 0);
    EXPECT_EQ(posts, 0);

    TestPage second(QRectF(0, 0, 100, 100));
    MVXViewIterator stopping(second);
    ASSERT_TRUE(stopping.prepareWithResolution(QSizeF(72, 72)));
    int segments = 0;
    // The cut at 50 would make two segments. The closing block answers no after the first, so the
    // second must not be started.
    stopping.enumerateBandsWithCuts(
        QList<double>{50}, [&](bool, QSizeF) { return ++segments > 0; }, [&](const QImage &, const QRectF &) {},
        [] { return false; });
    EXPECT_EQ(segments, 1);
}

TEST(MVXViewIteratorTest, PageExtentsNarrowTheRange)
{
    const struct
    {
        // The insets leave 10 to 782 of the 792 points. A length of 0 takes that whole range, 100
        // + 400 ends at 500, and a location of 5 is raised to 10 while its end stays at 5 + 300 =
        // 305.
        double location, length, minY, maxY;
    } cases[] = {{0, 0, 10, 782}, {100, 400, 100, 500}, {5, 300, 10, 305}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        TestPage page(QRectF(0, 0, 612, 792), MVXEdgeInsets{10, 0, 10, 0});
        MVXViewIterator iterator(page);
        // The extents have to be set before the preparation, which works out the bounds from them.
        iterator.setPageExtents(c.location, c.length);
        ASSERT_TRUE(iterator.prepareWithResolution(QSizeF(720, 720)));
        EXPECT_EQ(iterator.boundsMinY(), c.minY);
        EXPECT_EQ(iterator.boundsMaxY(), c.maxY);
        EXPECT_EQ(iterator.pageMaxY(), c.maxY);
        // Device coordinates start at the narrowed top: one point right of the edge and one below
        // minY become 10 pixels each at 720 dpi.
        EXPECT_EQ(iterator.transformPoint(QPointF(1, c.minY + 1)), QPointF(10, 10));
    }
}

TEST(MVXViewIteratorTest, BadPreparationsAreRefused)
{
    // Insets of 60 at the top and bottom add up to 120 points on a page 100 points high, which
    // leaves no printable height.
    TestPage page(QRectF(0, 0, 100, 100), MVXEdgeInsets{60, 0, 60, 0});
    LogCapture log;
    MVXViewIterator iterator(page);
    EXPECT_FALSE(iterator.prepareWithResolution(QSizeF(0, 720)));
    EXPECT_FALSE(iterator.prepareWithSize(QSizeF(100, 100)));
    iterator.setRowsPerBand(0);
    EXPECT_FALSE(iterator.prepareWithResolution(QSizeF(72, 72)));
    QRectF dst;
    // Without a successful preparation both ways of getting bands must fail cleanly: a null image
    // here, false from the enumeration below.
    EXPECT_TRUE(iterator.nextBand(&dst).isNull());
    EXPECT_FALSE(iterator.enumerateBandsWithCuts(
        std::nullopt, [](bool, QSizeF) { return true; }, [](const QImage &, const QRectF &) {}, [] { return true; }));
    EXPECT_GE(log.count(QStringLiteral("Invalid parameter")), 3);
}

// Put together, the bands equal a one-shot render bit for bit: no seam at
// the line on the band boundary, nothing left over from an earlier band in
// the unpainted area, a short last band of its own rows only, and the bar at
// the bottom of a page many bands tall.
// The bands put together equal the page drawn in one piece, bit for bit,
// whether each band is drawn whole or its rows side by side on a pool of 1,
// 2 or 4 threads: a print's bytes do not depend on the cores it had.
TEST(MVXViewIteratorTest, BandsEqualOneShotRender)
{
    // The cases give 250, 500 and 400 rows, none a multiple of 64, so each ends in a short band of
    // 58, 52 or 16 rows.
    const struct
    {
        double dpi;
        double height;
    } cases[] = {{360, 50}, {720, 50}, {72, 400}};
    QThreadPool *pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    for (const int threads : {0, 1, 2, 4}) {
        SCOPED_TRACE(threads == 0 ? std::string("bands drawn whole") : std::to_string(threads) + " threads");
        // Zero stands for bands drawn whole, but the pool still gets at least one thread.
        pool->setMaxThreadCount(std::max(1, threads));
        for (const auto &c : cases) {
            const double dpi = c.dpi;
            SCOPED_TRACE(dpi);
            TestPage page(QRectF(0, 0, 100, c.height), MVXEdgeInsets{0, 0, 0, 0});
            page.sideBySide = threads > 0;
            MVXViewIterator iterator(page);
            ASSERT_TRUE(iterator.prepareWithResolution(QSizeF(dpi, dpi)));
            const QImage expected =
                page.renderWhole(iterator.hScale(), iterator.vScale(), iterator.boundsMinY(), iterator.boundsMaxY());

            QImage joined(expected.size(), expected.format());
            joined.fill(Qt::transparent);
            int row = 0;
            iterator.enumerateBandsWithCuts(
                std::nullopt, [](bool, QSizeF) { return true; },
                [&](const QImage &band, const QRectF &dst) {
                    EXPECT_EQ(dst.y(), row);
                    EXPECT_EQ(band.height(), int(dst.height()));
                    // The height test keeps the copy inside the joined image if the bands bring
                    // too many rows; row still counts them all, so the comparison after the walk
                    // reports the excess.
                    for (int y = 0; y < band.height() && row + y < joined.height(); ++y)
                        memcpy(joined.scanLine(row + y), band.constScanLine(y), size_t(band.bytesPerLine()));
                    row += band.height();
                },
                [] { return true; });
            EXPECT_EQ(row, expected.height());
            EXPECT_TRUE(joined == expected);
            if (dpi == 720.0) {
                // At 720 dpi row 64 is the first row of the second band, so black here shows that
                // the line survives the boundary.
                EXPECT_EQ(joined.pixel(500, 64), qRgb(0, 0, 0));
            }
            // The joined image began transparent, so opaque white in the last row can only come
            // from a copied band.
            EXPECT_EQ(joined.pixel(10, expected.height() - 1), qRgb(255, 255, 255));
        }
    }
    // The global pool is shared by the whole process, so the thread count found at the start is
    // put back.
    pool->setMaxThreadCount(poolThreads);
}

TEST(MVXViewIteratorTest, PullModeRendersBandByBandUntilTheEnd)
{
    TestPage page(QRectF(0, 0, 100, 50));
    MVXViewIterator iterator(page);
    ASSERT_TRUE(iterator.prepareWithResolution(QSizeF(100, 100)));
    const QImage expected =
            page.renderWhole(iterator.hScale(), iterator.vScale(), iterator.boundsMinY(), iterator.boundsMaxY());
    QList<double> tops;
    // The progress values are in points: maxY is the page's 50, not its 69.44 rows.
    iterator.setProgressBlock([&](double top, double maxY) {
        EXPECT_EQ(maxY, 50);
        tops.append(top);
        return true;
    });
    QRectF dst;
    int row = 0;
    QList<double> heights;
    for (QImage band = iterator.nextBand(&dst); !band.isNull(); band = iterator.nextBand(&dst)) {
        heights.append(dst.height());
        // The image holds whole rows even where the height in dst is fractional, so the comparison
        // and the running row go by the image.
        EXPECT_TRUE(band == expected.copy(0, row, expected.width(), band.height()));
        row += band.height();
    }
    // 50 pt at 100 dpi: 69.44 rows, one full band and a last one not rounded.
    ASSERT_EQ(heights.size(), 2);
    EXPECT_EQ(heights[0], 64);
    EXPECT_NEAR(heights[1], 50 * 100 / 72.0 - 64, 1e-9);
    EXPECT_EQ(row, expected.height());
    // Reaching the end leaves a destination without height, and asking again must keep giving a
    // null image.
    EXPECT_LE(dst.height(), 0);
    EXPECT_TRUE(iterator.nextBand(&dst).isNull());

    // A progress block that answers no also yields a null image, but with dst reset to an empty
    // rectangle.
    iterator.setProgressBlock([](double, double) { return false; });
    EXPECT_TRUE(iterator.nextBand(&dst).isNull());
    EXPECT_EQ(dst, QRectF());
}

// Driven from another thread, the view still draws on the GUI thread only.
// The run's thread never draws: a band is drawn on the GUI thread, or for a
// view drawn side by side in strips by the GUI thread (its first strip at
// least) and the pool.
TEST(MVXViewIteratorTest, DrawingHappensOnTheGuiThread)
{
    class ThreadCheckingPage : public TestPage
    {
    public:
        using TestPage::TestPage;
        void drawRect(QPainter &painter, const QRectF &rect) override
        {
            {
                // Strips may be drawn by several pool threads at once, so the counters need the
                // lock. It is released before the drawing itself, which can then still run in
                // parallel.
                const std::lock_guard guard(threadsGuard);
                if (QThread::currentThread() == qApp->thread())
                    ++guiDraws;
                else if (QThread::currentThread() == runThread)
                    ++runDraws;
            }
            TestPage::drawRect(painter, rect);
        }
        std::mutex threadsGuard;
        QThread *runThread = nullptr;
        int guiDraws = 0;
        int runDraws = 0;
    };

    for (const bool sideBySide : {false, true}) {
        SCOPED_TRACE(sideBySide ? "side by side" : "whole bands");
        ThreadCheckingPage page(QRectF(0, 0, 100, 50));
        page.sideBySide = sideBySide;
        int bands = 0;
        runOffGuiThread([&] {
            // Noted before the iterator exists, so that even its first draw is compared with the
            // right thread.
            page.runThread = QThread::currentThread();
            MVXViewIterator iterator(page);
            if (!iterator.prepareWithResolution(QSizeF(360, 360)))
                return;
            iterator.enumerateBandsWithCuts(
                std::nullopt, [](bool, QSizeF) { return true; }, [&](const QImage &, const QRectF &) { ++bands; },
                [] { return true; });
        });
        // 50 points at 360 dpi are 250 rows: three bands of 64 and one of 58. A failed preparation
        // would leave the count at 0 and show up here.
        EXPECT_EQ(bands, 4);
        EXPECT_EQ(page.runDraws, 0);
        // Side by side, one band can take several draws on the GUI thread, so the band count is
        // only a lower limit; whole bands take exactly one each.
        if (sideBySide)
            EXPECT_GE(page.guiDraws, bands);
        else
            EXPECT_EQ(page.guiDraws, bands);
        EXPECT_EQ(page.restored, 1);
    }
}

} // namespace
