/*
 * Checks the object that answers the picture view's questions about image, colour and flipping. It
 * is built from the image content and two callbacks, one telling whether the cell is being edited
 * and one asking for a redraw. The test changes print settings and document under the same object,
 * so the answers have to be read anew at each question.
 */
#include "canvas/cells/MVXPictureDrawing.h"

#include "ModelBuilder.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPrintInfo.h"

#include <gtest/gtest.h>

TEST(MVXPictureDrawingTest, ColourQuestionsOfThePictureView)
{
    ModelBuilder model;
    MVXCell *cell = model.addCell(model.page(0), QRectF(0, 0, 200, 100), model.addImage(QSize(20, 10)));
    bool editing = false;
    int redraws = 0;
    MVXPictureDrawing drawing({cell->imageContent(), [&] { return editing; }, [&] { ++redraws; }});
    EXPECT_EQ(drawing.imageForView(), cell->imageContent()->image());

    MVXPrintInfo *info = model.document()->printInfo();
    struct Case
    {
        qint16 intent;
        qint16 flags;
        bool expected;
    } const cases[] = {
        // Perceptual (also for 0 and values naming no intent) is always
        // compensated and absolute colorimetric never, whatever the flags
        // say: the print settings show them so.
        {3, 0, true}, {0, 0, true}, {9, 0, true}, {1, 2, false},
        // The other intents take their bit.
        {2, 4, true}, {2, 11, false}, {4, 16, true}, {4, 15, false}};
    // The bit asked for is 1 shifted by the intent: 11 = 8 + 2 + 1 lacks the 4 of intent 2, and 15
    // lacks the 16 of intent 4.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "intent " << c.intent << " flags " << c.flags);
        info->setRenderingIntentValue(c.intent);
        info->setBlackPointFlagsValue(c.flags);
        EXPECT_EQ(drawing.renderingIntent(), c.intent);
        EXPECT_EQ(drawing.blackPointCompensation(), c.expected);
    }

    model.document()->setIsSoftProof(true);
    EXPECT_TRUE(drawing.isSoftProof());
    editing = true;
    EXPECT_FALSE(drawing.isSoftProof()) << "the plain picture while the cell is edited";

    drawing.setFlipHorizontally(true);
    EXPECT_TRUE(drawing.flipHorizontally());
    EXPECT_FALSE(drawing.flipVertically());
    // Counted over the whole test: the flip alone asked for a redraw.
    EXPECT_EQ(redraws, 1);
}
