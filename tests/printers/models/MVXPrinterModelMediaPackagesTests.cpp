/*
 * Follows media packages from folders on disk to the media list of an SC-P800 model. Each test
 * fills the user and system support folders, then reads them back through
 * mediaPackagesIncludingCustom(), which keeps repeated media, or mediaTypes(), which lists equal
 * media once. Package folder names, the model pattern and the ink type together decide which
 * packages count. The support folders have to be written before the model is asked for its media.
 */
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModelEpson.h"

#include "LogCapture.h"
#include "MediaFolderFixtures.h"
#include "SupportFolderFixture.h"

#include <gtest/gtest.h>

namespace {

// The ink type is set after construction because this model name has no violet suffix to derive it
// from. The tests pass 1 for the normal packages and 2 for the violet ones.
MVXPrinterModelEpson sc800(int inkType)
{
    MVXPrinterModelEpson model(QVariantMap{{"manufacturer", "EPSON"},
                                           {"model", "SC-P800"},
                                           {"color-workflow-type", "rgb"},
                                           {"xi:include", QVariantMap{{"href", "Media/media.xml"}}}});
    model.setEpsonInkType(inkType);
    return model;
}

// The media types of the dictionaries, in order.
QStringList types(const QVariantList &dictionaries)
{
    QStringList names;
    for (const QVariant &dictionary : dictionaries)
        names.append(dictionary.toMap().value("media-type").toString());
    return names;
}

// Writes the file that the xi:include entry of sc800() points to, with a single media type that
// tells which support folder it came from.
void writeIncludedMedia(const QString &support, const QString &type)
{
    SupportFolderFixture::write(support, "Media/media.xml",
                                QStringLiteral("<media-types><media-type name=\"%1\"/></media-types>").arg(type).toUtf8());
}

TEST(MVXPrinterModelMediaPackages, StandardThenCustomThenIncludedMediaInEachSupportFolder)
{
    SupportFolderFixture folders;
    ASSERT_TRUE(folders.isValid());
    MediaFolderFixtures::writePackage(folders.userFolder(), "Standard.mediapkg", "USER", "SC-P800");
    MediaFolderFixtures::writePackage(folders.userFolder(), "Custom EPSON-SC-P800.mediapkg", "CUSTOM1", "SC-P800");
    writeIncludedMedia(folders.userFolder(), "INCLUDED_USER");
    MediaFolderFixtures::writePackage(folders.systemFolder(), "System.mediapkg", "SYSTEM", "SC-P800");
    MediaFolderFixtures::writePackage(folders.systemFolder(), "custom epson-sc-p800.MEDIAPKG", "CUSTOM2", "SC-P800");
    writeIncludedMedia(folders.systemFolder(), "INCLUDED_SYSTEM");

    LogCapture log;
    // Each folder adds its standard packages, then the custom packages found so far, then its
    // included file. The custom list grows and is added again, so CUSTOM1 appears after the user
    // folder and once more beside CUSTOM2 after the system folder.
    EXPECT_EQ(types(sc800(1).mediaPackagesIncludingCustom("Media/media.xml")),
              (QStringList{"USER", "CUSTOM1", "INCLUDED_USER", "SYSTEM", "CUSTOM1", "CUSTOM2", "INCLUDED_SYSTEM"}));
    // An empty include path leaves out just the two included media; the order of the packages
    // stays the same.
    EXPECT_EQ(types(sc800(1).mediaPackagesIncludingCustom({})),
              (QStringList{"USER", "CUSTOM1", "SYSTEM", "CUSTOM1", "CUSTOM2"}));
    // Equal media are listed once.
    QStringList listed;
    for (const auto &media : sc800(1).mediaTypes())
        listed.append(media->mediaType());
    // Seven entries with CUSTOM1 twice leave six different media.
    EXPECT_EQ(listed.size(), 6);
    EXPECT_EQ(listed.count("CUSTOM1"), 1);
}

TEST(MVXPrinterModelMediaPackages, NamesAndInkVariantDecideWhichPackagesCount)
{
    SupportFolderFixture folders;
    ASSERT_TRUE(folders.isValid());
    const QString user = folders.userFolder();
    // Custom packages start with "Custom" and a space, in any case, so "Cust" and "CustomZ" are
    // standard ones. A name ending in _vio, again in any case, belongs to the violet ink. The
    // model may be a pattern such as SC-P*. Other models, other extensions and names starting with
    // a dot are passed over.
    const struct
    {
        const char *folder;
        const char *type;
        const char *model;
    } packages[] = {
        {"A.mediapkg", "STANDARD", "SC-P800"},
        {"Cust.mediapkg", "SHORT_NAME", "SC-P800"},
        {"CustomZ.mediapkg", "NO_SPACE", "SC-P800"},
        {"Custom X.mediapkg", "CUSTOM", "SC-P800"},
        {"custom y.MEDIAPKG", "CUSTOM_LOWER", "SC-P*"},
        {"Custom W_Vio.mediapkg", "CUSTOM_VIOLET", "SC-P800"},
        {"V_vio.mediapkg", "VIOLET", "SC-P800"},
        {"Other.mediapkg", "OTHER_MODEL", "SC-P900"},
        {"Zipped.zip", "NOT_A_PACKAGE", "SC-P800"},
        {".Hidden.mediapkg", "HIDDEN", "SC-P800"},
    };
    for (const auto &p : packages)
        MediaFolderFixtures::writePackage(user, p.folder, p.type, p.model);

    LogCapture log;
    // The custom packages follow the standard ones after each support folder,
    // the (empty) system folder too.
    EXPECT_EQ(types(sc800(1).mediaPackagesIncludingCustom({})),
              (QStringList{"STANDARD", "SHORT_NAME", "NO_SPACE", "CUSTOM", "CUSTOM_LOWER", "CUSTOM", "CUSTOM_LOWER"}));
    // Ink type 2 takes the violet packages and nothing else, as type 1 above takes none of them.
    // The custom one appears twice, once per support folder.
    EXPECT_EQ(types(sc800(2).mediaPackagesIncludingCustom({})),
              (QStringList{"VIOLET", "CUSTOM_VIOLET", "CUSTOM_VIOLET"}));
}

// With no package written anywhere, the search for packages finds nothing, and the included file
// must still be read.
TEST(MVXPrinterModelMediaPackages, AMissingPrintMediaFolderLeavesTheIncludedMedia)
{
    SupportFolderFixture folders;
    ASSERT_TRUE(folders.isValid());
    writeIncludedMedia(folders.systemFolder(), "INCLUDED_SYSTEM");
    EXPECT_EQ(types(sc800(1).mediaPackagesIncludingCustom("Media/media.xml")), (QStringList{"INCLUDED_SYSTEM"}));
}

} // namespace
