#include "window/softproof/MVXSoftProof.h"

#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include "document/model/MVXDocument.h"
#include "printing/colour/MVXColorUtils.h"
#include "views/cells/MVXCellNotifications.h"

#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

class SoftProofTest : public ::testing::Test
{
protected:
    // The soft-proof states posted with the window as object, in order.
    QList<bool> posted() const
    {
        QList<bool> states;
        for (const platform::Notification &notification : recorder.notifications())
            states.append(notification.userInfo.value(QStringLiteral("softProofState")).toBool());
        return states;
    }

    ModelBuilder model;
    QObject window;
    MVXSoftProof softProof{model.document(), &window};
    NotificationRecorder recorder{MVXSoftProofChangeNotification, &window};
};

} // namespace

// Switching on sets the document's flag before the views hear of it; a new
// quality while it is on posts it again; while it is off a new quality only
// changes the output colour space.
TEST_F(SoftProofTest, TheViewsHearOfTheSwitchAndOfNewProfilesWhileItIsOn)
{
    MVXDocument *document = model.document();
    const QByteArray sRGB = MVXColorUtils::sRGBProfileData();
    const QByteArray eci = MVXColorUtils::eciRGBv2ProfileData();
    softProof.setOutputProfile(sRGB);
    EXPECT_EQ(document->outputColorSpace(), sRGB);
    EXPECT_TRUE(posted().isEmpty()) << "off: nothing to redraw";

    bool flagWhenPosted = false;
    platform::NotificationCenter::defaultCenter().addObserver(
        &window, MVXSoftProofChangeNotification, &window,
        [&](const platform::Notification &) { flagWhenPosted = document->isSoftProof(); });
    softProof.toggle();
    EXPECT_TRUE(softProof.isEnabled());
    EXPECT_TRUE(document->isSoftProof());
    EXPECT_TRUE(flagWhenPosted);
    EXPECT_EQ(posted(), QList<bool>{true});

    softProof.setOutputProfile(eci);
    EXPECT_EQ(document->outputColorSpace(), eci);
    EXPECT_EQ(posted(), (QList<bool>{true, true}));

    softProof.toggle();
    EXPECT_FALSE(document->isSoftProof());
    EXPECT_EQ(posted(), (QList<bool>{true, true, false}));
    softProof.setOutputProfile(sRGB);
    EXPECT_EQ(document->outputColorSpace(), sRGB);
    EXPECT_EQ(posted().size(), 3);
}

// Data that is no profile leaves the document without an output colour
// space; no profile at all keeps the one it has.
TEST_F(SoftProofTest, OnlyAProfileBecomesTheOutputColourSpace)
{
    MVXDocument *document = model.document();
    const QByteArray sRGB = MVXColorUtils::sRGBProfileData();
    softProof.setOutputProfile(sRGB);
    softProof.setOutputProfile(QByteArray());
    EXPECT_EQ(document->outputColorSpace(), sRGB);

    QByteArray damaged = sRGB;
    damaged.replace(36, 4, "xxxx"); // the "acsp" signature
    for (const QByteArray &data : {QByteArray("not a profile"), damaged, sRGB.left(100)}) {
        softProof.setOutputProfile(sRGB);
        softProof.setOutputProfile(data);
        EXPECT_TRUE(document->outputColorSpace().isEmpty()) << data.left(16).toHex().constData();
    }
}
