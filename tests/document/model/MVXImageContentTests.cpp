/*
 * Checks how a placement of an image takes its origin, scale and rotation, both from a fit into a
 * rectangle and from direct setters. Each test gets a placement from the fixture with an empty
 * undo history, so what it later finds in the undo manager comes from its own calls. The
 * table-driven test covers the fit arithmetic. The others watch the stored values, the change
 * notifications and the undo steps together, because a write that changes nothing must leave all
 * three untouched. Values are stored as floats while the rectangles and the computed fit use
 * doubles, which decides how each result is compared.
 */
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Observation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The placements made during one test share this model and landscape, which is what makes them
// siblings of each other.
class ImageContentTest : public ::testing::Test
{
protected:
    // Inserts a placement and links it to the source, which may be null for a placement without an
    // image. It also wipes the undo history of the whole model, so a second call in a test
    // discards the steps recorded before it.
    MVXImageContent *placement(MVXImage *source)
    {
        MVXImageContent *content = MVXImageContent::insertInManagedObjectContext(&model.context());
        content->setImage(source);
        // Inserting and linking are edits as well; without this the later canUndo checks would
        // find them.
        model.undoManager().removeAllActions();
        return content;
    }

    // Must stay declared above landscape, whose initializer already calls into it.
    ModelBuilder model;
    // The 3:2 shape matches a 100 x 150 rectangle exactly once turned, so such a fit leaves no gap
    // and its origin is (0, 0).
    MVXImage *landscape = model.addImage(QSize(3000, 2000));
};

// One row of the fit table: the image and rectangle, the three switches of the call, the state
// stored before it and the state wanted after it.
struct FitCase
{
    const char *name;
    QSize imagePixels;
    QSizeF rect;
    // A turn needs an oblong image and an oblong rectangle that lie in different directions. For
    // 2000 x 2000 in 100 x 150 the scale is 100/2000 = 0.05 either way, so a turn gains nothing.
    bool rotateForBetterFit;
    bool cropToFit;
    bool forceReset;
    // Stored before the fit.
    bool sizeChangedByUser;
    // An unforced fit keeps a stored 90 when this flag is set, and also when turning was not asked
    // for. A forced fit chooses the rotation afresh.
    bool rotationChangedByUser;
    double rotation;
    double scale;
    QPointF origin;
    // Stored after it.
    double expectedRotation;
    double expectedScale;
    // Measured from the corner of the rectangle, and negative where cropping lets the image stick
    // out.
    QPointF expectedOrigin;
};

const FitCase fitCases[] = {
    {"turnedForBetterFit", {3000, 2000}, {100, 150}, true, false, true, false, false, 0, 1, {}, 90, 0.05, {0, 0}},
    {"uprightWithoutTurning", {3000, 2000}, {100, 150}, false, false, true, false, false, 0, 1, {}, 0, 1.0 / 30,
     {0, 125.0 / 3}},
    {"croppedToFill", {3000, 2000}, {100, 150}, false, true, true, false, false, 0, 1, {}, 0, 0.075, {-62.5, 0}},
    {"forcedResetTakesTurnAway", {3000, 2000}, {150, 100}, true, false, true, false, false, 90, 1, {}, 0, 0.05,
     {0, 0}},
    {"squareImageNeverTurned", {2000, 2000}, {100, 150}, true, false, true, false, false, 0, 1, {}, 0, 0.05,
     {0, 25}},
    {"squareRectNeverTurned", {3000, 2000}, {150, 150}, true, false, true, false, false, 0, 1, {}, 0, 0.05,
     {0, 25}},
    // The user's size still covers the fitting size (1/30): nothing moves.
    {"userSizeKept", {3000, 2000}, {100, 150}, true, true, false, true, false, 0, 0.05, {7, 8}, 0, 0.05, {7, 8}},
    // It no longer does: refitted.
    {"userSizeTooSmallRefitted", {3000, 2000}, {100, 150}, false, false, false, true, false, 0, 0.01, {7, 8}, 0,
     1.0 / 30, {0, 125.0 / 3}},
    // The user's quarter turn stays, and the rectangle is measured turned.
    {"userTurnKept", {3000, 2000}, {100, 150}, true, false, false, false, true, 90, 1, {}, 90, 0.05, {0, 0}},
    {"storedTurnWithoutRotateFlag", {3000, 2000}, {100, 150}, false, false, false, false, false, 90, 1, {}, 90, 0.05,
     {0, 0}},
};

TEST_F(ImageContentTest, FitsTheImageIntoTheRectangle)
{
    for (const FitCase &c : fitCases) {
        SCOPED_TRACE(c.name);
        // Rows of the usual size reuse the fixture's image; this size has to stay equal to the one
        // landscape is built with.
        MVXImage *source = c.imagePixels == QSize(3000, 2000) ? landscape : model.addImage(c.imagePixels);
        MVXImageContent *content = placement(source);
        content->setSizeChangedByUserValue(c.sizeChangedByUser);
        content->setRotationChangedByUserValue(c.rotationChangedByUser);
        content->setRotationValue(float(c.rotation));
        content->setScaleValue(float(c.scale));
        content->setXValue(float(c.origin.x()));
        content->setYValue(float(c.origin.y()));

        // The rectangle starts at (40, 50), yet no expected origin contains that offset: only its
        // size may enter the result.
        content->fitInRectRotateForBetterFitCropToFitForceReset(QRectF(QPointF(40, 50), c.rect),
                                                                c.rotateForBetterFit, c.cropToFit, c.forceReset);

        EXPECT_FLOAT_EQ(content->rotationValue(), float(c.expectedRotation));
        EXPECT_FLOAT_EQ(content->scaleValue(), float(c.expectedScale));
        // An absolute tolerance, because several expected origins are 0 and a comparison in float
        // steps would reject even a tiny rounding residue there.
        EXPECT_NEAR(content->xValue(), c.expectedOrigin.x(), 1e-4);
        EXPECT_NEAR(content->yValue(), c.expectedOrigin.y(), 1e-4);
        if (c.forceReset) {
            EXPECT_FALSE(content->sizeChangedByUserValue());
            EXPECT_FALSE(content->rotationChangedByUserValue());
        }
    }
}

// The computing variant hands its result back through the three references and must leave the
// stored placement and the undo history as they were.
TEST_F(ImageContentTest, ComputingAFitStoresNothing)
{
    MVXImageContent *content = placement(landscape);
    // Starts away from the expected (0, 0), so an origin that was never written would be noticed.
    QPointF origin(1, 2);
    double rotation = 0;
    double scale = 1;
    content->fitInRectValuesRotateForBetterFitCropToFitForceResetOriginRotationScale(
        QRectF(0, 0, 100, 150), true, false, true, origin, rotation, scale);
    EXPECT_EQ(rotation, 90);
    EXPECT_DOUBLE_EQ(scale, 0.05);
    EXPECT_EQ(origin, QPointF(0, 0));
    EXPECT_EQ(content->scaleValue(), 1.0f);
    EXPECT_EQ(content->rotationValue(), 0.0f);
    EXPECT_FALSE(model.undoManager().canUndo());
}

TEST_F(ImageContentTest, AFitIsOneAnnouncementAndUndoesAsOneStep)
{
    MVXImageContent *content = placement(landscape);
    // Created after the setup and bound to this one placement, so only the fit is counted.
    NotificationRecorder changed(MVXModelImageContentChangedNotification, content);
    // The fit changes both rotation and scale, yet observers must hear of it once and a single
    // undo must bring both back.
    model.inStep([&] { content->fitInRectRotateForBetterFitCropToFitForceReset(QRectF(0, 0, 100, 150), true, false, true); });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(content->rotationValue(), 90.0f);

    model.undoManager().undo();
    EXPECT_EQ(content->rotationValue(), 0.0f);
    EXPECT_EQ(content->scaleValue(), 1.0f);
    EXPECT_EQ(content->origin(), QPointF(0, 0));
}

TEST_F(ImageContentTest, AFitThatChangesNothingStoresAndPostsNothing)
{
    MVXImageContent *content = placement(landscape);
    // Stores rotation 90 and scale 0.05. Cropping makes no difference here, since 150/3000 and
    // 100/2000 are equal.
    content->fitInRectRotateForBetterFitCropToFitForceReset(QRectF(0, 0, 100, 150), true, true, false);
    // Set after the fit, so that the forced repeat below has a flag it could clear.
    content->setSizeChangedByUserValue(true);
    model.undoManager().removeAllActions();
    NotificationRecorder changed(MVXModelImageContentChangedNotification, content);

    // The same fit, forced: the values come out as stored, so even the user flag stays.
    content->fitInRectRotateForBetterFitCropToFitForceReset(QRectF(0, 0, 100, 150), true, true, true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model.undoManager().canUndo());
    EXPECT_TRUE(content->sizeChangedByUserValue());
}

// Sizes that would divide into infinite or undefined placements leave the
// placement as it is, whatever the fit.
TEST_F(ImageContentTest, UnusableSizesLeaveThePlacementAlone)
{
    const QSizeF sizes[] = {{0, 150}, {100, 0}, {-100, 150}, {inf, 150}, {100, inf}, {std::nan(""), 150}};
    MVXImageContent *content = placement(landscape);
    content->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally({3, 4}, 0.5, 0, false, false);
    NotificationRecorder changed(MVXModelImageContentChangedNotification, content);
    // NaN compares false with everything, so a check for width <= 0 alone would let it through.
    // Both ways of fitting get every size.
    for (const QSizeF &size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        content->fitInRectRotateForBetterFitCropToFitForceReset(QRectF(QPointF(), size), true, true, true);
        content->fitInRectForceScale(QRectF(QPointF(), size), 1);
        EXPECT_EQ(content->origin(), QPointF(3, 4));
        EXPECT_EQ(content->scaleValue(), 0.5f);
        EXPECT_FALSE(content->sizeChangedByUserValue());
    }
    EXPECT_EQ(changed.count(), 0);

    // A placement without image has nothing to fit either.
    MVXImageContent *empty = placement(nullptr);
    empty->fitInRectRotateForBetterFitCropToFitForceReset(QRectF(0, 0, 100, 150), true, true, true);
    EXPECT_EQ(empty->scaleValue(), 1.0f);
    // Without an image the rectangle has no extent, although the scale is still 1.
    EXPECT_EQ(empty->contentRect(), QRectF(0, 0, 0, 0));
}

// A forced scale is relative to the print size, not to the rectangle, which only serves to centre
// the result. It counts as a size chosen by the user, resets the rotation to 0 and keeps the
// mirroring.
TEST_F(ImageContentTest, ForcedScalePlacesTheImageAtItsPrintSize)
{
    MVXImageContent *content = placement(landscape);
    content->setMirroredHorizontallyValue(true);
    content->setRotationValue(90);
    NotificationRecorder changed(MVXModelImageContentChangedNotification, content);
    const QSizeF printSize = landscape->originalSizeWithDefaultDPI(360);
    // With a zero width the expected scale would be 0 and the checks below would prove nothing.
    ASSERT_GT(printSize.width(), 0);

    content->fitInRectForceScale(QRectF(0, 0, 400, 300), 0.5);

    EXPECT_TRUE(content->sizeChangedByUserValue());
    // The stored scale is per pixel, so half the print width is divided by the 3000 pixels of the
    // image.
    EXPECT_FLOAT_EQ(content->scaleValue(), float(0.5 * printSize.width() / 3000));
    EXPECT_FLOAT_EQ(content->xValue(), float((400 - printSize.width() * 0.5) / 2));
    EXPECT_FLOAT_EQ(content->yValue(), float((300 - printSize.height() * 0.5) / 2));
    EXPECT_EQ(content->rotationValue(), 0.0f);
    EXPECT_TRUE(content->mirroredHorizontallyValue());
    // This call announces twice, unlike the rectangle fit, which announces once.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("image manipulation"));
}

TEST_F(ImageContentTest, SettersAreUndoableStepsThatAnnounceAgainOnUndo)
{
    MVXImageContent *content = placement(landscape);
    NotificationRecorder changed(MVXModelImageContentChangedNotification, content);
    int originChanges = 0;
    const store::Observation observation =
        store::observe(content, MVXImageContent::originKey, store::ObserveOption::New,
                       [&](const store::Change &) { ++originChanges; });

    // A new placement already sits at (0, 0), so this write must neither notify nor register an
    // undo.
    content->setOrigin(QPointF(0, 0));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model.undoManager().canUndo());

    model.inStep([&] { content->setOrigin(QPointF(12, -3)); });
    EXPECT_EQ(content->origin(), QPointF(12, -3));
    EXPECT_EQ(originChanges, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("Move"));

    model.inStep([&] {
        // Four stored values change here, but they make one announcement and one step. The
        // vertical flip comes before the horizontal one in the arguments.
        content->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally({5, 6}, 0.25, 90, true, false);
    });
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("image manipulation"));
    EXPECT_EQ(content->scaleValue(), 0.25f);
    EXPECT_TRUE(content->mirroredVerticallyValue());
    EXPECT_EQ(changed.count(), 2);

    model.undoManager().undo();
    EXPECT_EQ(content->origin(), QPointF(12, -3));
    EXPECT_EQ(content->scaleValue(), 1.0f);
    EXPECT_EQ(content->rotationValue(), 0.0f);
    EXPECT_FALSE(content->mirroredVerticallyValue());
    EXPECT_EQ(changed.count(), 3);
    model.undoManager().undo();
    EXPECT_EQ(content->origin(), QPointF(0, 0));
    EXPECT_EQ(changed.count(), 4);
    model.undoManager().redo();
    EXPECT_EQ(content->origin(), QPointF(12, -3));
    EXPECT_EQ(changed.count(), 5);

    // The values already stored are no step.
    model.undoManager().removeAllActions();
    // Two undos and one redo have left just the move in place, so these arguments equal the stored
    // state.
    content->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally({12, -3}, 1, 0, false, false);
    EXPECT_FALSE(model.undoManager().canUndo());
}

TEST_F(ImageContentTest, PlacementsOfOneImage)
{
    MVXImageContent *first = placement(landscape);
    EXPECT_TRUE(first->isPrimaryImage());
    EXPECT_TRUE(first->siblings().isEmpty());

    MVXImageContent *second = placement(landscape);
    MVXImageContent *third = placement(landscape);
    EXPECT_FALSE(second->isPrimaryImage());
    // The list leaves out the placement that is asked and keeps the others in the order they were
    // added.
    EXPECT_EQ(second->siblings(), (QList<MVXImageContent *>{first, third}));

    MVXImageContent *loose = placement(nullptr);
    EXPECT_FALSE(loose->isPrimaryImage());
    EXPECT_TRUE(loose->siblings().isEmpty());

    second->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally({10, 20}, 0.1, 0, false, false);
    // The scale is stored as a float, and 0.1f widened to double is slightly more than 0.1.
    // Expecting exactly 300 x 200 would fail.
    EXPECT_EQ(second->contentRect(), QRectF(10, 20, 3000 * double(0.1f), 2000 * double(0.1f)));
}

} // namespace
