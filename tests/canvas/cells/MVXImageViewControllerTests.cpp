/*
 * Checks how the image controller places a picture in its container: scale, offset, rotation and
 * the flags that tell the user's choices from fitted values. The fixture builds the controller
 * directly on an image content and a bare container node, then flushes the scheduler so that
 * queued placement work has run before a test reads the frame. Picture frames are relative to the
 * container. The expected numbers come from two scales: the fit, which is the smaller of the
 * container's sides over the pixel sides, and the cover, which is the larger. updateImageContent()
 * carries the placement back to the model.
 */
#include "canvas/cells/MVXImageViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"
#include "RectExpectations.h"

#include "scene/MVXCanvasNode.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "views/cells/MVXImageView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MVXImageViewControllerTest : public ::testing::Test
{
protected:
    // A controller for a cell of `cellFrame` showing an image of `pixels`,
    // placed in a container of the cell's size, rebuilt from the model.
    std::unique_ptr<MVXImageViewController> controllerFor(const QSize &pixels, const QRectF &cellFrame)
    {
        MVXImage *image = model.addImage(pixels);
        MVXCell *cell = model.addCell(model.page(0), cellFrame, image);
        return controllerForContent(cell->imageContent(), cellFrame.size());
    }

    // Takes the content directly, so that a test can also use one without a cell, or one whose
    // image is shown by several cells. The size should be that of the cell, since scales and
    // offsets are worked out against the container.
    std::unique_ptr<MVXImageViewController> controllerForContent(MVXImageContent *content, const QSizeF &size)
    {
        auto *container = new MVXCanvasNode;
        root.addChildNode(container);
        // Away from the origin, so a picture frame given in the parent's coordinates would be off
        // by 5 and fail the checks.
        container->setFrame(QRectF(QPointF(5, 5), size));
        auto controller = std::make_unique<MVXImageViewController>(content, container,
                                                                    *services.environment().notificationCenter,
                                                                    services.scheduler, [] { return false; });
        // The controller queues work with the scheduler; without this flush a caller could read
        // the picture before it has been placed.
        services.scheduler.flush();
        return controller;
    }

    QRectF pictureFrame(const MVXImageViewController &controller) const { return controller.imageView()->frame(); }

    // The controllers refer to the services and to nodes below the root; as locals of the tests
    // they go before these members do.
    CanvasTestEnvironment services;
    ModelBuilder model;
    MVXCanvasNode root;
};

} // namespace

TEST_F(MVXImageViewControllerTest, TheImageProportionsWinOverTheHeightGiven)
{
    auto controller = controllerFor(QSize(2000, 1000), QRectF(0, 0, 200, 200));
    // 50 / 2000 = 0.025 is the scale, so the height becomes 1000 · 0.025 = 25 and the 100 given is
    // dropped.
    controller->setContentRect(QRectF(0, 0, 50, 100));
    EXPECT_EQ(pictureFrame(*controller).size(), QSizeF(50, 25));
    EXPECT_TRUE(controller->userChangedSize());
}

TEST_F(MVXImageViewControllerTest, ScaleSnapsToTheFittingScale)
{
    // The fit of 2000 x 1000 pixels is 0.1 in both cells. The cover is 0.1 for 200 x 100 but 200 /
    // 1000 = 0.2 for 200 x 200, so there the fitted picture leaves part of the cell bare, and that
    // counts as the user's size.
    struct Case
    {
        const char *name;
        QSizeF cell;
        double requested;
        double expected;
        bool userChanged;
    } const cases[] = {
        {"below the fit, which also covers: not the user's size", {200, 100}, 0.05, 0.1, false},
        {"below the fit, which does not cover: the user's size", {200, 200}, 0.05, 0.1, true},
        {"above the fit", {200, 200}, 0.3, 0.3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = controllerFor(QSize(2000, 1000), QRectF(QPointF(0, 0), c.cell));
        // Cleared first, so that a true below can only come from setScale().
        controller->setUserChangedSize(false);
        controller->setScale(c.requested);
        EXPECT_NEAR(controller->scale(), c.expected, 1e-9);
        EXPECT_EQ(controller->userChangedSize(), c.userChanged);
    }
}

TEST_F(MVXImageViewControllerTest, CoverageCentresASmallPictureAndClampsALargeOne)
{
    auto controller = controllerFor(QSize(2000, 1000), QRectF(0, 0, 200, 200));
    // Fitted: 200 x 100, centred vertically.
    expectRect(pictureFrame(*controller), QRectF(0, 50, 200, 100));

    controller->setScale(0.3); // 600 x 300, about the centre
    // The centre stays at (100, 100), which gives x = 100 − 300 = −200 and y = 100 − 150 = −50.
    services.scheduler.flush();
    expectRect(pictureFrame(*controller), QRectF(-200, -50, 600, 300));
    // Dragged too far right, the left edge would uncover the container: the move is refused.
    controller->setContentRect(QRectF(20, -50, 600, 300));
    EXPECT_NEAR(pictureFrame(*controller).x(), -200, 1e-9);
    // With 600 points of picture over 200 of container, x may run from 200 − 600 = −400 to 0, so
    // −390 is just inside and checkFrame() must leave it there.
    controller->setContentRect(QRectF(-390, -50, 600, 300));
    controller->checkFrame();
    EXPECT_NEAR(pictureFrame(*controller).x(), -390, 1e-9);
    // Too far left the right edge would uncover it: refused as well.
    controller->setContentRect(QRectF(-300, -50, 600, 300));
    // −450 + 600 = 150 falls short of the right edge at 200. The picture stays at the −300 set
    // just before; it is not moved to the limit of −400.
    controller->setContentRect(QRectF(-450, -50, 600, 300));
    EXPECT_NEAR(pictureFrame(*controller).x(), -300, 1e-9);
}

TEST_F(MVXImageViewControllerTest, ContainerChangesCropOrScaleThePicture)
{
    struct Case
    {
        const char *name;
        qint32 movement;
        qint32 position;
        QRectF newContainer; // relative to the old one at (5, 5, 100, 100)
        // Relative to the container: when the container's left edge goes from 5 to −15, a picture
        // that stands still on the page goes from 0 to 20 inside it.
        QRectF expectedPicture;
    } const cases[] = {
        {"crop: the left edge out by 20 keeps the picture still on the page", 3, 8, {-15, 5, 120, 100},
         {20, 0, 150, 150}},
        {"crop: the right edge leaves the picture frame alone", 3, 2, {5, 5, 120, 100}, {0, 0, 150, 150}},
        {"locked scale: 100 to 200 wide with a picture of 150 gives 300", 2, 2, {5, 5, 200, 200}, {0, 0, 300, 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = controllerFor(QSize(1000, 1000), QRectF(0, 0, 100, 100));
        MVXCanvasNode *container = controller->imageView()->parentNode();
        controller->setScale(0.15); // the user's size: 150 x 150 about the centre
        // Scaling about the centre left it at (100 − 150) / 2 = −25 on both axes; from the origin
        // the expected frames are easier to follow.
        controller->setContentRect(QRectF(0, 0, 150, 150));
        services.scheduler.flush();
        controller->setUserChangedSize(true);
        controller->setCellMovementType(c.movement);
        controller->setResizePosition(c.position);
        controller->setLockContainerScale(true);
        // The controller reacts to the container's new frame by itself, so the movement type, the
        // position and the lock must all be set before this line.
        container->setFrame(c.newContainer);
        expectRect(pictureFrame(*controller), c.expectedPicture);
    }
}

TEST_F(MVXImageViewControllerTest, TurningToARightAngleRaisesTheScaleToTheNewFit)
{
    // Turned by 90 degrees the image is 1000 wide and 2000 high: 200 / 1000 = 0.2 across and 100 /
    // 2000 = 0.05 down. The smaller one fits, the larger one covers.
    struct Case
    {
        const char *name;
        bool userSize;
        bool cropToFit;
        double startScale;
        double expectedScale;
    } const cases[] = {
        // Container 200 x 100, image 2000 x 1000: turned, the fit is 0.05 and the cover 0.2.
        {"the user's size above the new fit stays", true, false, 0.1, 0.1},
        {"without the user's size the fitting scale", false, false, 0.1, 0.05},
        {"without the user's size and crop to fit: the covering scale", false, true, 0.1, 0.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one document, so each sets the value anew, before its controller is
        // built.
        model.document()->setScaleToFitValue(c.cropToFit);
        auto controller = controllerFor(QSize(2000, 1000), QRectF(0, 0, 200, 100));
        // Upright, 200 / 2000 and 100 / 1000 are both 0.1, so crop to fit makes no difference to
        // the start.
        ASSERT_NEAR(controller->scale(), c.startScale, 1e-9);
        controller->setUserChangedSize(c.userSize);
        controller->setRotation(90);
        EXPECT_NEAR(controller->scale(), c.expectedScale, 1e-9);
        EXPECT_TRUE(controller->userChangedRotation());
    }
}

TEST_F(MVXImageViewControllerTest, WritingBackCopiesThePlacementToTheSiblings)
{
    MVXImage *image = model.addImage(QSize(1000, 1000));
    MVXCell *first = model.addCell(model.page(0), QRectF(0, 0, 100, 100), image);
    // Shows the same image in a cell twice as large, so a placement copied over has to grow by 2.
    // It has no controller here and is reached through the model alone.
    MVXCell *wide = model.addCell(model.page(0), QRectF(200, 0, 200, 200), image);
    auto controller = controllerForContent(first->imageContent(), QSizeF(100, 100));
    controller->setScale(0.2); // 200 x 200 about the centre: (-50, -50)
    services.scheduler.flush();
    // Off centre by a different amount on each axis, so that x and y mixed up would show.
    controller->setContentRect(QRectF(-20, -30, 200, 200));

    model.inStep([&] { controller->updateImageContent(); });

    const MVXImageContent *a = first->imageContent();
    const MVXImageContent *b = wide->imageContent();
    EXPECT_NEAR(a->scaleValue(), 0.2, 1e-6);
    EXPECT_NEAR(a->xValue(), -20, 1e-4);
    // 0.2 · 2, as the cell is twice as large.
    EXPECT_NEAR(b->scaleValue(), 0.4, 1e-6);
    // Twice the offset from the cell's centre: (50 − (−20)) · 2 = 140.
    EXPECT_NEAR(b->xValue(), 100 - 140, 1e-4);
    // (50 − (−30)) · 2 = 160 from the centre of the wide cell at 100.
    EXPECT_NEAR(b->yValue(), 100 - 160, 1e-4);
    EXPECT_TRUE(b->sizeChangedByUserValue());
}

TEST_F(MVXImageViewControllerTest, AnUnchangedWriteMakesNoUndoStep)
{
    auto controller = controllerFor(QSize(2000, 1000), QRectF(0, 0, 200, 100));
    // The controller was just built from this content, so the write finds the same values and must
    // store nothing.
    model.inStep([&] { controller->updateImageContent(); });
    EXPECT_FALSE(model.undoManager().canUndo());
}

// An image that states no pixel size gives no scale: nothing divides by it.
TEST_F(MVXImageViewControllerTest, AnImageWithoutPixelSizeLeavesThePictureAlone)
{
    MVXImage *image = MVXImage::insertInManagedObjectContext(&model.context());
    ASSERT_EQ(image->width(), 0.0);
    MVXImageContent *content = MVXImageContent::insertInManagedObjectContext(&model.context());
    content->setImage(image);
    // A stored scale of 1, so the 0 read below is the controller's own answer for an image without
    // a size.
    content->setScaleValue(1.0f);
    auto controller = controllerForContent(content, QSizeF(100, 100));
    const QRectF before = pictureFrame(*controller);

    // Calls that work with the image's size: dividing by a width of 0 would give an infinite or
    // undefined scale, which would then pass into the frame.
    controller->setScale(2.0);
    controller->setContentRect(QRectF(0, 0, 50, 50));
    controller->setRotation(90);
    controller->resetContent();
    controller->checkFrame();
    services.scheduler.flush();

    EXPECT_EQ(pictureFrame(*controller).size(), before.size());
    EXPECT_EQ(controller->scale(), 0.0);
    EXPECT_EQ(controller->minScale(), 0.0);
    controller->updateImageContent();
    // Had such a value got into the picture's frame, this write would have carried it into the
    // model.
    EXPECT_TRUE(std::isfinite(content->scaleValue()));
    EXPECT_TRUE(std::isfinite(content->xValue()));
}
