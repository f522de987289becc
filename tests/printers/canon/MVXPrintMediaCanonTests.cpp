/*
 * Checks the media that a Canon handle reads from its model database: source bits, localised
 * names, print qualities, profiles, copies and the tables used for printing. The fixture opens a
 * model folder and initialises a handle for each test, and the tests fetch their media from that
 * handle by English name. Qualities are read first without ICC profiles and then with them,
 * because a quality is offered only when a profile serves it. The paper source rules then combine
 * the media's source bits with sources built on the same handle.
 */
#include "printers/canon/MVXPrintMediaCanon.h"

#include "CanonModelFolder.h"
#include "LogCapture.h"
#include "printers/canon/MVXCanonHandle.h"
#include "printers/canon/MVXPaperSourceCanon.h"
#include "printers/qualities/MVXPrintQualityCanon.h"

#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

class MVXPrintMediaCanonTest : public ::testing::Test
{
protected:
    // Google Test makes a new fixture object for each test, so no test sees a handle changed by
    // another. A fatal failure here also skips the test body, which is why the bodies use the
    // handle without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        handle = MVXCanonHandle::initWithModelName(CanonModelFolder::Model6400, folder.databaseFolder());
        ASSERT_TRUE(handle);
        ASSERT_TRUE(handle->initializeDevice());
    }
    // The default locale belongs to the whole process. Resetting it here, which happens even when
    // a test has failed, keeps the language set by one test from changing the media names in the
    // next.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::shared_ptr<MVXPrintMediaCanon> mediaNamed(const QString &englishName) const
    {
        // value_or returns the list by value, so the loop keeps it alive while it runs. Without a
        // media list the loop has nothing to visit, and the caller gets null just as for an
        // unknown name.
        for (const auto &media : handle->mediaTypes().value_or(QList<std::shared_ptr<MVXPrintMediaCanon>>())) {
            if (media->mediaType() == englishName)
                return media;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the fixture lets go of the handle while the
    // folder still exists. Keep the folder declared first.
    CanonModelFolder folder;
    std::shared_ptr<MVXCanonHandle> handle;
};

} // namespace

TEST_F(MVXPrintMediaCanonTest, MediaOfTheFirstDatabaseWithTheirBits)
{
    QStringList names;
    for (const auto &media : handle->mediaTypes().value_or(QList<std::shared_ptr<MVXPrintMediaCanon>>()))
        names.append(media->mediaType());
    EXPECT_EQ(names, (QStringList{"Plain Paper", "Canvas B", "Proof Paper", "User Fine Art"}));

    const auto plain = mediaNamed("Plain Paper");
    ASSERT_TRUE(plain);
    // The library keeps bit 16 of the set for the margin flag.
    EXPECT_EQ(plain->paperSourceBits(), quint64(2 | 4 | 512));
    EXPECT_EQ(plain->defaultPaperSourceID(), 2u);
    EXPECT_EQ(plain->mediaTypeNumber().toUInt(), 1u);
    EXPECT_EQ(plain->vendorName(), "Canon");
    const QByteArray id = plain->mediaID();
    ASSERT_EQ(id.size(), 20);
    // qFromUnaligned reads the two bytes at offset 2 in the byte order of the machine. Both bytes
    // of 0x0101 are equal, so the check holds for either order.
    EXPECT_EQ(qFromUnaligned<quint16>(id.constData() + 2), 0x0101);
}

TEST_F(MVXPrintMediaCanonTest, NamesInTheUsersLanguageWithEnglishAsFallback)
{
    QLocale::setDefault(QLocale("fr_FR"));
    EXPECT_EQ(mediaNamed("Plain Paper")->mediaName(), "Papier ordinaire");
    // The database has no Chinese strings (140): the English name.
    QLocale::setDefault(QLocale("zh_CN"));
    EXPECT_EQ(mediaNamed("Plain Paper")->mediaName(), "Plain Paper");
    // Asking for a language by its code falls back to English in the same way as the default
    // locale does.
    EXPECT_EQ(mediaNamed("Plain Paper")->nameForLocale("ZH"), "Plain Paper");
}

TEST_F(MVXPrintMediaCanonTest, QualitiesFromPrintModesAndResolutions)
{
    const auto plain = mediaNamed("Plain Paper");
    ASSERT_TRUE(plain);
    // This list holds the qualities whether or not a profile serves them; qualitySettings() at the
    // end of the test is the filtered one.
    const MVXPrintMedia::QualityList qualities = plain->allQualitySettings();
    QStringList names;
    for (const auto &quality : qualities)
        names.append(quality->name());
    EXPECT_EQ(names, (QStringList{"Draft", "Normal"}));
    ASSERT_EQ(qualities.size(), 2);
    // The cast is unchecked and relies on a Canon media listing nothing but Canon qualities. The
    // size assertion has to come first, since at() needs an entry to exist.
    const auto &draft = static_cast<const MVXPrintQualityCanon &>(*qualities.at(0));
    ASSERT_EQ(draft.subtypes().size(), 2);
    EXPECT_EQ(draft.subtypes().at(0).qualityResolution, (MVXQualityResolution{1, 1}));
    EXPECT_EQ(draft.subtypes().at(0).inputResolution, QSizeF(150, 150));
    EXPECT_EQ(draft.subtypes().at(0).outputResolution, QSizeF(1200, 1200));
    EXPECT_EQ(draft.subtypes().at(0).resolutionOption, 3);
    // Third parameter 1: 2400 across, 1200 down.
    EXPECT_EQ(draft.subtypes().at(1).qualityResolution, (MVXQualityResolution{1, 2}));
    EXPECT_EQ(draft.subtypes().at(1).inputResolution, QSizeF(300, 300));
    EXPECT_EQ(draft.subtypes().at(1).outputResolution, QSizeF(2400, 1200));
    // With true, the finer of the two input resolutions is chosen: 300 rather than 150.
    EXPECT_EQ(draft.inputResolutionForDetailSetting(true), QSizeF(300, 300));
    // The library refuses the parameters of the normal mode's second
    // resolution: that resolution is left out, the mode stays.
    const auto &normal = static_cast<const MVXPrintQualityCanon &>(*qualities.at(1));
    ASSERT_EQ(normal.subtypes().size(), 1);
    EXPECT_EQ(normal.subtypes().at(0).qualityResolution, (MVXQualityResolution{2, 1}));
    EXPECT_FALSE(normal.allowsFinestDetails());
    // No profiles yet: nothing is offered.
    EXPECT_TRUE(plain->qualitySettings().isEmpty());
}

TEST_F(MVXPrintMediaCanonTest, TheAnyProfileServesOnlyMediaThatAreNotCustom)
{
    const QUrl any = QUrl::fromLocalFile("/profiles/any.icc");
    const QUrl draft = QUrl::fromLocalFile("/profiles/draft.icc");
    const auto plain = mediaNamed("Plain Paper");
    ASSERT_TRUE(plain);
    // A profile is keyed by the quality's name in lower case, and "any" steps in for a quality
    // without an entry. So Draft gets draft.icc and Normal, which has no entry, gets any.icc.
    plain->setIccProfiles({{"any", any}, {"draft", draft}});
    const MVXPrintMedia::QualityList offered = plain->qualitySettings();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered.at(0)->iccProfileUrlForInkSetName({}), draft);
    EXPECT_EQ(offered.at(1)->iccProfileUrlForInkSetName({}), any);

    auto custom = std::static_pointer_cast<MVXPrintMediaCanon>(plain->copyWithNameIsCustom("Mine", true));
    custom->setIccProfiles({{"any", any}, {"draft", draft}});
    const MVXPrintMedia::QualityList customOffered = custom->qualitySettings();
    // The same profiles as before, but "any" does not count for a custom media: Normal is left
    // without a profile and drops out.
    ASSERT_EQ(customOffered.size(), 1);
    EXPECT_EQ(customOffered.at(0)->name(), "Draft");
    EXPECT_EQ(custom->vendorName(), "Custom");
}

TEST_F(MVXPrintMediaCanonTest, CopiesNamesAndEquality)
{
    const auto plain = mediaNamed("Plain Paper");
    // The two lookups have to give separate objects. If they shared one, renaming `again` would
    // rename `plain` as well and the last comparison would still find them equal.
    const auto again = mediaNamed("Plain Paper");
    ASSERT_TRUE(plain && again);
    EXPECT_TRUE(plain->isEqual(*again));
    EXPECT_EQ(plain->hash(), again->hash());
    again->setDescriptiveName("Plain, renamed");
    EXPECT_FALSE(plain->isEqual(*again));

    struct Case
    {
        const char *name;
        bool special;
    };
    // Only a name that begins with "Special", in exactly this case, makes a media special; the
    // same word in lower case or at the end does not.
    for (const Case &c : {Case{"Special Matte", true}, Case{"special matte", false}, Case{"Matte Special", false}}) {
        SCOPED_TRACE(c.name);
        const auto copy = plain->copyWithNameIsCustom(c.name, false);
        EXPECT_EQ(copy->mediaType(), c.name);
        EXPECT_EQ(copy->mediaName(), c.name);
        EXPECT_EQ(copy->isSpecial(), c.special);
        // The copy does not keep the vendor "Canon" of its source, and as it is not custom it is
        // not "Custom" either.
        EXPECT_EQ(copy->vendorName(), "Unknown");
    }
}

TEST_F(MVXPrintMediaCanonTest, PaperSourceRules)
{
    const auto plain = mediaNamed("Plain Paper");
    ASSERT_TRUE(plain);
    const MVXPaperSourceCanon cassette(2, *handle);
    const MVXPaperSourceCanon roll(512, *handle);
    const MVXPaperSourceCanon otherRoll(1024, *handle);
    EXPECT_TRUE(plain->allowsPaperSourceQualityBorderless(cassette, nullptr, false));
    // Borderless only from a roll, even when the sheet source's bit matches.
    EXPECT_FALSE(plain->allowsPaperSourceQualityBorderless(cassette, nullptr, true));
    // Compared with the media's own flag instead of a fixed value: once the roll's bit matches,
    // that flag decides.
    EXPECT_EQ(plain->allowsPaperSourceQualityBorderless(roll, nullptr, true), plain->allowsBorderless());
    EXPECT_TRUE(plain->allowsPaperSourceQualityBorderless(roll, nullptr, false));
    // 1024 is a roll too, but its bit is not in the media's set of 2, 4 and 512, so it is refused
    // even with borderless off.
    EXPECT_FALSE(plain->allowsPaperSourceQualityBorderless(otherRoll, nullptr, false));
}

TEST_F(MVXPrintMediaCanonTest, TablesComeFromTheLibrary)
{
    const auto plain = mediaNamed("Plain Paper");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->inputGammaTable().isEmpty());
    const MVXQualityResolution normal{2, 1};
    EXPECT_FALSE(plain->CSCTableForQuality(normal).isEmpty());
    EXPECT_FALSE(plain->outputGammaTableForQuality(normal).isEmpty());
    EXPECT_FALSE(plain->errorDiffusionTableForQuality(normal).isEmpty());
    // A pair the media does not print with.
    LogCapture log;
    // A refused pair shows in two ways: the caller gets an empty table, and the log gets exactly
    // one line. The capture begins after the lookups that succeed, so they cannot add to the
    // count.
    EXPECT_TRUE(plain->outputGammaTableForQuality({4, 8}).isEmpty());
    EXPECT_EQ(log.count("QLN_TableOutputGamma error"), 1);
}
