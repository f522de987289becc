#include "printers/controls/MVXPrinterTableView.h"

#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kUntouched = Qt::magenta;

// A shown table of `rows` rows of 20 pixels, tall enough for five.
struct StripedTable
{
    explicit StripedTable(int rows) : model(rows, 2)
    {
        for (int row = 0; row < rows; ++row)
            model.setItem(row, 0, new QStandardItem(QStringLiteral("Printer %1").arg(row)));
        view.setModel(&model);
        view.verticalHeader()->setDefaultSectionSize(kRowHeight);
        view.horizontalHeader()->hide();
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(300, 5 * kRowHeight + 2 * view.frameWidth());
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // What the stripes paint over the viewport with `clip`; elsewhere kUntouched.
    QImage stripes(const QRect &clip) const
    {
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        image.fill(kUntouched);
        QPainter painter(&image);
        view.highlightSelectionInClipRect(painter, clip);
        return image;
    }

    static constexpr int kRowHeight = 20;
    QStandardItemModel model;
    MVXPrinterTableView view;
};

} // namespace

// A clip that starts half way down row 1 paints row 1 from the clip on,
// and every band after it alternates, the first row's colour being blue.
TEST(MVXPrinterTableView, StripesStartAtTheRowOfTheClipAndAlternate)
{
    const QColor blue = MVXPrinterTableView::EvenStripeColor;
    const QColor white = MVXPrinterTableView::OddStripeColor;
    const struct
    {
        const char *name;
        int rows;
        QRect clip;
        // Colour at the middle of each of the five bands, and just inside the clip's top.
        QList<QColor> bands;
    } cases[] = {
        {"two rows, clip from the middle of row 1", 2, QRect(0, 30, 200, 70),
         {kUntouched, white, blue, white, blue}},
        {"three rows, clip from the middle of row 1 to row 2", 3, QRect(0, 30, 200, 25),
         {kUntouched, white, blue, kUntouched, kUntouched}},
        {"three rows, clip in row 0 and narrower", 3, QRect(50, 5, 100, 80), {blue, white, blue, white, kUntouched}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StripedTable table(c.rows);
        const QImage image = table.stripes(c.clip);
        for (int band = 0; band < 5; ++band) {
            SCOPED_TRACE(band);
            const int y = band * StripedTable::kRowHeight + StripedTable::kRowHeight / 2;
            EXPECT_EQ(image.pixelColor(c.clip.center().x(), y).rgb(), c.bands.at(band).rgb());
        }
        // Nothing outside the clip.
        EXPECT_EQ(image.pixelColor(c.clip.x(), c.clip.top() - 1).rgb(), kUntouched.rgb());
        if (c.clip.x() > 0) {
            EXPECT_EQ(image.pixelColor(c.clip.x() - 1, c.clip.center().y()).rgb(), kUntouched.rgb());
        }
        EXPECT_NE(image.pixelColor(c.clip.x(), c.clip.top()).rgb(), kUntouched.rgb());
    }
}

// Drawn on screen, the stripes run below the last row, move with the rows
// when the table scrolls, and the selected row shows the selection instead.
TEST(MVXPrinterTableView, SelectionIsDrawnOverTheStripes)
{
    StripedTable table(8);
    table.view.selectRow(1);
    const auto colourAtRow = [](const QImage &image, int row) {
        return image.pixelColor(150, row * StripedTable::kRowHeight + StripedTable::kRowHeight / 2).rgb();
    };
    QImage shown = table.view.viewport()->grab().toImage();
    EXPECT_EQ(colourAtRow(shown, 0), MVXPrinterTableView::EvenStripeColor.rgb());
    const QRgb selected = colourAtRow(shown, 1);
    EXPECT_NE(selected, MVXPrinterTableView::EvenStripeColor.rgb());
    EXPECT_NE(selected, MVXPrinterTableView::OddStripeColor.rgb());
    EXPECT_EQ(colourAtRow(shown, 2), MVXPrinterTableView::EvenStripeColor.rgb());

    table.view.scrollToBottom();
    shown = table.view.viewport()->grab().toImage();
    const int firstRow = table.view.rowAt(0);
    ASSERT_GT(firstRow, 1);
    EXPECT_EQ(colourAtRow(shown, 0), (firstRow % 2 == 0 ? MVXPrinterTableView::EvenStripeColor
                                                         : MVXPrinterTableView::OddStripeColor)
                                         .rgb());

    StripedTable shortTable(2);
    shown = shortTable.view.viewport()->grab().toImage();
    EXPECT_EQ(colourAtRow(shown, 3), MVXPrinterTableView::OddStripeColor.rgb());
    EXPECT_EQ(colourAtRow(shown, 4), MVXPrinterTableView::EvenStripeColor.rgb()) << "stripes go on below the rows";
}
