/*
 * Checks the size label shown over a picture cell: the wording built from a size in points, a
 * scale and the current unit, and the place the label takes on screen. The wording is tested first
 * through the static function, then through a label that has to follow changing values and units.
 * The last test puts a label in a scene, measures it in a live view at two zooms, then renders the
 * scene without a view, where the label must stay out.
 */
#include "views/cells/MVXSizeLabel.h"

#include "UnitScope.h"

#include "scene/MVXScheduler.h"
#include "layout/geometry/MVXMeasurementUtils.h"

#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

TEST(MVXSizeLabelTest, TextForCell)
{
    struct Case
    {
        const char *name;
        QSizeF size;
        double scale;
        bool percent;
        int unit;
        QString expected;
    };
    // Sizes are in points, 72 to the inch: 288 x 432 gives 4.0 x 6.0 in, and 72 x 144 gives 2.54 x
    // 5.08 cm, rounded to 2.5 x 5.1. The resolution is 72 / scale, so 0.24 gives 300 ppi, while
    // the percentage is scale x 100. A scale of zero or NaN drops that part together with its
    // comma.
    const Case cases[] = {
        {"inchesAndPpi", QSizeF(288, 432), 0.24, false, MVXMeasurementUtils::Inches, "4.0 x 6.0 in, 300 ppi"},
        {"pdfPercent", QSizeF(288, 432), 1.5, true, MVXMeasurementUtils::Inches, "4.0 x 6.0 in, 150%"},
        {"centimetres", QSizeF(72, 144), 1.0, false, MVXMeasurementUtils::Centimeters, "2.5 x 5.1 cm, 72 ppi"},
        {"noPictureNoResolution", QSizeF(288, 432), 0.0, false, MVXMeasurementUtils::Inches, "4.0 x 6.0 in"},
        {"nanScaleNoResolution", QSizeF(288, 432), std::nan(""), true, MVXMeasurementUtils::Inches, "4.0 x 6.0 in"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UnitScope unit(c.unit);
        EXPECT_EQ(MVXSizeLabel::textForCell(c.size, c.scale, c.percent, *MVXMeasurementUtils::instance()),
                  c.expected);
    }
}

TEST(MVXSizeLabelTest, TextOfACellFollowsItsValuesAndTheUnit)
{
    platform::NotificationCenter center;
    MVXScheduler scheduler(center);
    MVXSizeLabel label(scheduler);
    const MVXMeasurementUtils &units = *MVXMeasurementUtils::instance();
    const UnitScope inches(MVXMeasurementUtils::Inches);
    label.setTextForCell(QSizeF(288, 432), 0.24, false, units);
    EXPECT_EQ(label.text(), "4.0 x 6.0 in, 300 ppi");
    label.setTextForCell(QSizeF(288, 432), 0.24, true, units);
    EXPECT_EQ(label.text(), "4.0 x 6.0 in, 24%");
    // A text set by hand stays only until the cell's values come again.
    label.setText("other");
    // The values equal those of the previous call, so a label that skipped unchanged values would
    // keep "other".
    label.setTextForCell(QSizeF(288, 432), 0.24, true, units);
    EXPECT_EQ(label.text(), "4.0 x 6.0 in, 24%");
    {
        // Only the unit differs here, so the text has to depend on it as well as on the cell's
        // values.
        const UnitScope centimetres(MVXMeasurementUtils::Centimeters);
        label.setTextForCell(QSizeF(288, 432), 0.24, true, units);
        EXPECT_EQ(label.text(), "10.2 x 15.2 cm, 24%");
    }
}

TEST(MVXSizeLabelTest, SitsCentredOverTheCellAtEveryZoomAndDrawsOnlyOnScreen)
{
    platform::NotificationCenter center;
    MVXScheduler scheduler(center);
    QGraphicsScene scene(0, 0, 600, 400);
    scene.setBackgroundBrush(Qt::white);
    auto *label = new MVXSizeLabel(scheduler);
    // The scene owns the label from here on and deletes it. The scheduler is declared before the
    // scene and so outlives both.
    scene.addItem(label);
    label->setText("4.0 x 6.0 in, 300 ppi");
    label->placeAbove(QRectF(100, 50, 200, 100));
    label->showForAWhile();

    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(600, 400);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        view.resetTransform();
        view.scale(zoom, zoom);
        view.centerOn(0, 0);
        // With both bars at zero the scene's corner is the view's corner, so at zoom 2 the anchor
        // falls at (400, 100), still inside the 600 x 400 view that is grabbed.
        view.horizontalScrollBar()->setValue(0);
        view.verticalScrollBar()->setValue(0);
        // 130 by 12 device pixels whatever the zoom, its lower 5 over the cell.
        const QPoint anchor = view.mapFromScene(QPointF(200, 50));
        const QRect strip =
            label->deviceTransform(view.viewportTransform()).mapRect(label->boundingRect()).toRect();
        EXPECT_EQ(strip, QRect(anchor.x() - 65, anchor.y() - 7, 130, 12));
        const QImage shot = view.grab().toImage();
        EXPECT_EQ(shot.pixelColor(anchor.x() - 60, anchor.y() - 5), QColor(85, 85, 85));
    }

    // A rendering of the scene (a preview, print bands) never shows it.
    QImage copy(600, 400, QImage::Format_ARGB32);
    copy.fill(Qt::white);
    QPainter painter(&copy);
    scene.render(&painter, QRectF(0, 0, 600, 400), QRectF(0, 0, 600, 400));
    painter.end();
    // This point lies inside the strip the label covers at zoom 1, x 135 to 264 and y 43 to 54, so
    // a label drawn here would show as grey.
    EXPECT_EQ(copy.pixelColor(145, 45), QColor(Qt::white));
}
