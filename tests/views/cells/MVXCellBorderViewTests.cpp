#include "views/cells/MVXCellBorderView.h"

#include <gtest/gtest.h>

TEST(MVXCellBorderViewTest, LaysItsFrameOutAroundTheContent)
{
    struct Case
    {
        const char *name;
        int type;
        QRectF expected;
    } const cases[] = {
        {"a wrap of insets 30 less the overlap of 2", 3, {72, 72, 256, 206}},
        {"a wrap whose picture covers the sides keeps to the wrap", 4, {92, 92, 216, 166}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXCanvasNode parent;
        auto *content = new MVXCanvasNode;
        parent.addChildNode(content);
        content->setFrame(QRectF(100, 100, 200, 150));
        auto *border = new MVXCellBorderView(QRectF());
        parent.addChildNode(border);
        MVXCellBorderSettings settings;
        settings.setBorderType(c.type);
        settings.setBorderFrame(20);
        settings.setBorderBackside(10);
        settings.setBorderOverlap(2);
        border->setBorderSettings(settings);
        border->setContentView(content);
        EXPECT_EQ(border->frame(), c.expected);
    }
}

TEST(MVXCellBorderViewTest, WithoutContentTheFrameStays)
{
    MVXCellBorderView border(QRectF(1, 2, 3, 4));
    border.setContentView(nullptr);
    EXPECT_EQ(border.frame(), QRectF(1, 2, 3, 4));
}
