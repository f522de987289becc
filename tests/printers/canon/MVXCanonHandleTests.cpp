/*
 * Checks the handle that answers questions about one Canon model from the library's database. A
 * temporary model folder supplies the database, optionally with some capability values replaced,
 * and a handle is created and then initialized before it is asked anything. The tests cover normal
 * answers, the neutral values and log lines given on failure, and capabilities that decide whether
 * or how another one is read.
 */
#include "printers/canon/MVXCanonHandle.h"

#include "CanonModelFolder.h"
#include "LogCapture.h"
#include "layout/geometry/MVXPageSize.h"

#include <gtest/gtest.h>

namespace {

// Creating and initializing can each fail; both end in a null handle, so one check in the test
// covers them.
std::shared_ptr<MVXCanonHandle> initializedHandle(const CanonModelFolder &folder, const QString &model)
{
    std::shared_ptr<MVXCanonHandle> handle = MVXCanonHandle::initWithModelName(model, folder.databaseFolder());
    if (handle && !handle->initializeDevice())
        return nullptr;
    return handle;
}

// Page sizes keep single precision.
QList<float> widthsOf(const std::optional<QList<std::shared_ptr<MVXPageSize>>> &sizes)
{
    // A missing answer gives an empty list, which then fails the comparison with the expected
    // widths.
    QList<float> widths;
    for (const auto &size : sizes.value_or(QList<std::shared_ptr<MVXPageSize>>()))
        widths.append(float(size->sizeInMillimeters().width()));
    return widths;
}

} // namespace

TEST(MVXCanonHandle, AnswersFromTheModelDatabase)
{
    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto handle = initializedHandle(folder, CanonModelFolder::Model6400);
    ASSERT_TRUE(handle);

    EXPECT_EQ(handle->supportedCPCACommandBits(), 0x83u);
    EXPECT_TRUE(handle->supportsUniqueMediaType());
    EXPECT_EQ(handle->machineID(), 0x1234);
    EXPECT_EQ(handle->groupID(), 0x42);
    // Media sources are single bits: source 512 maps to tray 10 and source 4 to tray 2.
    EXPECT_EQ(handle->trayID(512), 10);
    EXPECT_EQ(handle->trayID(4), 2);
    // Left, right, top, bottom as the library keeps them.
    EXPECT_EQ(handle->marginsForSource(2), (MVXCanonHandle::Margins{30, 30, 30, 50}));
    EXPECT_EQ(handle->borderlessMarginsForSource(1024), (MVXCanonHandle::Margins{0, 0, 0, 6}));
    const auto limits = handle->mediaSource(512);
    ASSERT_TRUE(limits);
    // Tenths of a millimetre as well: the smallest width of 2540 is 254.0 mm, the narrowest roll
    // below.
    EXPECT_EQ(limits->minimum, QSize(2540, 1000));
    EXPECT_EQ(limits->maximum, QSize(6096, 180000));
    // 6096 tenths of a millimetre are a roll 609.6 mm wide.
    EXPECT_EQ(widthsOf(handle->rollWidths()), (QList<float>{609.6f, 431.8f, 254.0f}));
    EXPECT_EQ(widthsOf(handle->borderlessRollWidths()), (QList<float>{609.6f, 431.8f}));
    const auto sizes = handle->pageSizes();
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->keys(), (QList<quint16>{1, 2, 3, 101, 135}));
    // 609.6 by 914.4 mm; the third number combines the source bits 512 and 1024, so this size can
    // come from either.
    EXPECT_EQ(sizes->value(135), (MVXCanonHandle::PageSizeRecord{6096, 9144, 512 | 1024, 2}));
    EXPECT_EQ(handle->deviceCapabilities4Byte(517), 0x606u);
}

TEST(MVXCanonHandle, FailuresAreLoggedAndAnsweredNeutrally)
{
    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto handle = initializedHandle(folder, CanonModelFolder::Model6400);
    ASSERT_TRUE(handle);
    LogCapture log;
    // Two sources at once are not a valid question: the library's error is logged and the tray is
    // 0.
    EXPECT_EQ(handle->trayID(2 | 4), 0);
    EXPECT_EQ(log.count("QLN_CPCATrayID error 104"), 1);
    // Source 2 has normal margins, as the test above shows, but no borderless ones; the answer is
    // a default Margins.
    EXPECT_EQ(handle->borderlessMarginsForSource(2), MVXCanonHandle::Margins{});
    EXPECT_EQ(log.count("QLN_Size_MarginBorderless error 105"), 1);
    EXPECT_FALSE(handle->mediaSource(8));
    EXPECT_EQ(log.count("QLN_MediaSizeUser error 105"), 1);

    // An absent capability is quiet; one of another length than 4 bytes is
    // logged and answered as absent.
    EXPECT_EQ(handle->deviceCapabilities4Byte(999), 0u);
    EXPECT_EQ(handle->deviceCapabilities4Byte(MVXCanonHandle::InkCount), 0u);
    // A single line for both questions: it belongs to the 2-byte InkCount, so the absent
    // capability 999 has logged nothing.
    EXPECT_EQ(log.count("QLN_DeviceCapabilities"), 1);
    EXPECT_EQ(log.count("dataLength is 2"), 1);

    // Without a model-database entry there is no handle.
    EXPECT_FALSE(MVXCanonHandle::initWithModelName("zNOPE", folder.databaseFolder()));
    EXPECT_EQ(log.count("QLN_Create error"), 1);
}

TEST(MVXCanonHandle, CapabilityPairsAskTheInitialValueOnlyForASetValue)
{
    // A capability's initial value sits under the next number: 53 belongs to 52, and 55 to 54.
    CanonModelFolder folder({{52, 0x16}, {53, 0x4}, {54, 0}, {55, 0x2}});
    ASSERT_TRUE(folder.isValid());
    const auto handle = initializedHandle(folder, CanonModelFolder::Model6400);
    ASSERT_TRUE(handle);
    // 77 is none of the fixture's values, so it shows whether the variable was written.
    quint32 initial = 77;
    EXPECT_EQ(handle->deviceCapabilities(52, &initial), 0x16u);
    EXPECT_EQ(initial, 0x4u);
    initial = 77;
    EXPECT_EQ(handle->deviceCapabilities(54, &initial), 0u);
    // Capability 54 is 0, so 55 is not passed on although it holds 2, and the caller's variable
    // keeps its 77.
    EXPECT_EQ(initial, 77u);
    // A caller that does not want the initial value may pass null.
    EXPECT_EQ(handle->deviceCapabilities(52, nullptr), 0x16u);
}

TEST(MVXCanonHandle, HardDiskAndCommandBits)
{
    CanonModelFolder withDisk({{MVXCanonHandle::HardDisk, 1}});
    ASSERT_TRUE(withDisk.isValid());
    const auto disk = initializedHandle(withDisk, CanonModelFolder::Model6400);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->hasHDD());
    EXPECT_EQ(disk->machineID(), 0x1234);

    // Capability 41 is 0 on this model: the machine ID is not asked at all.
    const auto plain = initializedHandle(withDisk, CanonModelFolder::Model8300);
    ASSERT_TRUE(plain);
    LogCapture log;
    EXPECT_FALSE(plain->hasHDD());
    EXPECT_EQ(plain->machineID(), 0);
    EXPECT_EQ(plain->groupID(), 0);
    EXPECT_FALSE(plain->supportsUniqueMediaType());
    // The zeros above are answers given without asking the library, so no error may have been
    // logged for them.
    EXPECT_EQ(log.count("QLN_OutputMachineID"), 0);
    EXPECT_EQ(log.count("QLN_ImageProcGroupID"), 0);
}

TEST(MVXCanonHandle, PanelLanguages)
{
    struct Case
    {
        const char *name;
        quint32 unicodeLanguages;
        const char *locale;
        bool unicode;
        bool expected;
    };
    // With Unicode text, the language's bit is looked up in the replaced capability: Russian needs
    // 0x200, which is 512, and 0x100 does not do. Dutch has no bit, so even 0xFFFF gives false.
    // Without Unicode that capability is left aside: German passes although it is 0, and Russian
    // fails although its bit is set.
    const Case cases[] = {
        {"russian has bit 512", 0x200, "ru_RU", true, true},
        {"bit 256 is no language", 0x100, "ru_RU", true, false},
        {"english", 0x2, "en_GB", true, true},
        {"chinese", 0x80, "zh_CN", true, true},
        {"a language without a bit", 0xFFFF, "nl_NL", true, false},
        // Capability 32 (0xFF in the fixture) for non-Unicode text.
        {"german, not Unicode", 0, "de_DE", false, true},
        {"russian, not Unicode", 0x200, "ru_RU", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The replaced value is fixed when the folder is made, so each case builds its own folder
        // and handle.
        CanonModelFolder folder({{MVXCanonHandle::PanelLanguagesUnicode, c.unicodeLanguages}});
        ASSERT_TRUE(folder.isValid());
        const auto handle = initializedHandle(folder, CanonModelFolder::Model6400);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->panelSupportsLanguageUnicode(QLocale(c.locale), c.unicode), c.expected);
    }
}
