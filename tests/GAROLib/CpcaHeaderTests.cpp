/*
 * Checks the header that CPCA_CreateHeaderM2 builds from an attributesM2 record, and the states
 * that the open and close calls put a record in. A typical test opens a fresh record, changes some
 * fields, builds the header and looks up the decoded items or attributes; a refused record must
 * answer its error status instead. Where the current time would get in the way, a JobTime of -1
 * leaves the date out. The date tests pin the time zone, which is shared by the whole process, and
 * put it back at their end.
 */
#include "CpcaTestRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

using Bytes = std::vector<uint8_t>;
using garotest::CpcaJob;

namespace {

CpcaBuilt header(const attributesM2 &record)
{
    return buildWithQuery(&CPCA_CreateHeaderM2, record);
}

// Pins the local time zone for the date cases and restores it afterwards.
class TimeZone
{
public:
    explicit TimeZone(const char *zone)
    {
        // Copies the old value before setenv, since that call may overwrite the text getenv points
        // to.
        if (const char *old = std::getenv("TZ"))
            _old = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; otherwise conversions may go on with the zone before.
        tzset();
    }
    // Runs also when an ASSERT leaves the test early, so the following tests get their own zone
    // back. A variable that was not set is removed, not left empty.
    ~TimeZone()
    {
        if (_old)
            setenv("TZ", _old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _old;
};

} // namespace

TEST(CpcaHeader, ASizeQueryThenAFillGiveTheHeaderOfAFreshRecord)
{
    attributesM2 record = openRecord();
    SET_TEXT(record.JobName, "abc");
    uint32_t length = 0;
    ASSERT_EQ(CPCA_CreateHeaderM2(&record, nullptr, &length), CPCA_ERR_BUFFER_TOO_SMALL);
    ASSERT_GT(length, 0u);
    Bytes bytes(length);
    uint32_t filled = length;
    ASSERT_EQ(CPCA_CreateHeaderM2(&record, bytes.data(), &filled), CPCA_OK);
    EXPECT_EQ(filled, length);

    const CpcaJob job = garotest::CpcaDecoder::decode(bytes);
    ASSERT_TRUE(job.ok()) << job.error;
    EXPECT_EQ(job.operations(),
              (std::vector<uint16_t>{0x006B, 0x0014, 0x0015, 0x0017, 0x0018, 0x0018, 0x0018, 0x0018}));
    ASSERT_EQ(job.jobStartItems.size(), 2u);
    EXPECT_EQ(job.jobStartItems[0].id, 0x0004);
    // A text is a two-byte character code, a length byte and the bytes: here code 3, length 3,
    // then abc.
    EXPECT_EQ(job.jobStartItems[0].value, (Bytes{0x00, 0x03, 0x03, 'a', 'b', 'c'}));
    EXPECT_EQ(job.jobStartItems[1].id, 0x0009);
    EXPECT_EQ(job.jobStartItems[1].value.size(), 8u) << "the current time";
    EXPECT_EQ(job.packets[1].payload, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(job.packets[2].payload, (Bytes{0x07, 0xD7, 0x00, 0x01}));
    // 0x7B is 123, the DocFormat an opened record starts with; two zero bytes follow it. 0xFF 0xFE
    // in the next check is -2 in sixteen bits.
    EXPECT_EQ(job.attribute(0x0018, 0x002E)->value, (Bytes{0x7B, 0x00, 0x00}));
    EXPECT_EQ(job.attribute(0x0018, 0x08A6)->value, (Bytes{0x01, 0xFF, 0xFE}));
    EXPECT_EQ(job.attribute(0x0018, 0x085C)->value, (Bytes{0x00, 0x03, 0x00}));
}

TEST(CpcaHeader, ABufferTooSmallGetsTheFittingPacketsAndTheSizeNeeded)
{
    attributesM2 record = openRecord();
    // No date, so that both builds give the same bytes even if a second passes between them.
    record.JobTimeOnClient.JobTime = -1;
    const CpcaBuilt full = header(record);
    ASSERT_EQ(full.status, 0);

    // One byte short, so that just the last packet does not fit. 0xEE marks the bytes that were
    // not written.
    Bytes shortBuffer(full.bytes.size() - 1, 0xEE);
    uint32_t length = uint32_t(shortBuffer.size());
    EXPECT_EQ(CPCA_CreateHeaderM2(&record, shortBuffer.data(), &length), CPCA_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, full.bytes.size());
    // A packet is 20 bytes of header plus its payload, so this is where the last one starts. With
    // 300 bytes in all and a payload of 5, it starts at 275.
    const size_t lastPacket = full.bytes.size() - 20 - full.decoded.packets.back().payload.size();
    EXPECT_TRUE(std::equal(shortBuffer.begin(), shortBuffer.begin() + long(lastPacket), full.bytes.begin()));
    EXPECT_TRUE(std::all_of(shortBuffer.begin() + long(lastPacket), shortBuffer.end(), [](uint8_t b) { return b == 0xEE; }))
        << "a packet that does not fit is not copied in part";
}

TEST(CpcaHeader, EveryAttributeIsDecodedBack)
{
    Bytes unique(16);
    for (size_t index = 0; index < unique.size(); ++index)
        unique[index] = uint8_t(0xA0 + index);
    // Each set function changes a fresh record; operation and id say where the setting must turn
    // up, and value holds the bytes expected there. Numbers go out high byte first, so JobCopies 3
    // is 0x00 0x03.
    const struct
    {
        const char *name;
        std::function<void(attributesM2 &)> set;
        uint16_t operation;
        uint16_t id;
        Bytes value;
    } cases[] = {
        {"JobCopies", [](auto &r) { r.JobCopies = 3; }, 0x0012, 0x07D7, {0x00, 0x03}},
        {"JobCreatorID", [](auto &r) { r.JobCreatorID = 0x12345678; }, 0x001D, 0x4011, {0x12, 0x34, 0x56, 0x78}},
        {"JobOutputMachineID", [](auto &r) { r.JobOutputMachineID = 0x0102; }, 0x001D, 0x4017, {0x01, 0x02}},
        {"JobGroupID", [](auto &r) { r.JobGroupID = 7; }, 0x001D, 0x4018, {0x00, 0x07}},
        {"LUTID", [](auto &r) { r.LUTID = 5; }, 0x001D, 0x401D, {0x05}},
        {"RecordJoblog", [](auto &r) { r.RecordJoblog = 1; }, 0x001D, 0x4034, {0x01}},
        {"JobType", [](auto &r) { r.JobType = 2; }, 0x001D, 0x4035, {0x02}},
        {"PanelMessage", [](auto &r) { SET_TEXT(r.PanelMessage, "Hi"); }, 0x0018, 0x085C, {0x00, 0x03, 0x02, 'H', 'i'}},
        {"PanelMessage in UTF-16", [](auto &r) {
             // The panel message follows CharacterCode2, not CharacterCode. 1000 is 0x03E8, the
             // first two bytes expected.
             r.CharacterCode2 = 1000;
             // The length is given because the text starts with a zero byte, where a plain C
             // string would end.
             SET_TEXT(r.PanelMessage, std::string("\0H\0i", 4));
         }, 0x0018, 0x085C, {0x03, 0xE8, 0x04, 0x00, 'H', 0x00, 'i'}},
        {"DocFormat", [](auto &r) { r.DocFormat = 5; }, 0x0018, 0x002E, {0x05, 0x04, 'C', 'P', 'C', 'A'}},
        {"Quality", [](auto &r) { r.Quality = 2; }, 0x0018, 0x07FA, {0x02}},
        {"MediumCuttingType", [](auto &r) { r.MediumCuttingType = 1; }, 0x0018, 0x08A9, {0x01}},
        {"TrayAlias", [](auto &r) { r.TrayAlias = 0x0203; }, 0x0018, 0x086E, {0x01, 0x03, 0x00, 0x00}},
        {"Medium with the page type", [](auto &r) {
             // Medium takes the first byte over from the page type's 4; without it, as the next
             // case shows, the 4 itself stands there. The rest is MdType in order: -2 as 0xFE,
             // 0x0102, 2100 as 0x0834, 2970 as 0x0B9A, and 1.
             r.Medium = 9;
             r.MdType = tagMDTYPE{4, -2, 0x0102, 2100, 2970, 1};
         }, 0x0018, 0x07ED, {0x09, 0xFE, 0x01, 0x02, 0x00, 0x00, 0x08, 0x34, 0x00, 0x00, 0x0B, 0x9A, 0x01}},
        {"page type without Medium", [](auto &r) { r.MdType.Type = 4; }, 0x0018, 0x07ED,
         {0x04, 0xFE, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        {"MediumTypeEx", [](auto &r) { r.MediumTypeEx = 0x1234; }, 0x0018, 0x08A6, {0x01, 0x12, 0x34}},
        {"UniqueMediaType", [&](auto &r) { std::memcpy(r.UniqueMediaType, unique.data(), 16); }, 0x0018, 0x0983,
         unique},
        {"QualityOptimizedLevel", [](auto &r) { r.QualityOptimizedLevel = 2; }, 0x0018, 0x0927, {0x02}},
        {"HeadOneWayPrint", [](auto &r) { r.HeadOneWayPrint = 1; }, 0x0018, 0x0933, {0x01}},
        {"BorderlessPrint", [](auto &r) { r.BorderlessPrint = 2; }, 0x0018, 0x0969, {0x02}},
        {"RollWidth keeps 16 bits", [](auto &r) { r.RollWidth = 0x10007; }, 0x0018, 0x096A, {0x00, 0x07}},
        {"PageInkDryingTime", [](auto &r) { r.PageInkDryingTime = 33; }, 0x001D, 0x4006, {0x01, 0x01, 33}},
        {"BandInkDryingTime", [](auto &r) { r.BandInkDryingTime = 10; }, 0x001D, 0x4006, {0x01, 0x02, 10}},
        {"RollMediaTopBlank", [](auto &r) { r.RollMediaTopBlank = 35; }, 0x001D, 0x4006, {0x01, 0x03, 35}},
        {"PrintingSuction", [](auto &r) { r.PrintingSuction = 2; }, 0x001D, 0x4006, {0x01, 0x07, 2}},
        {"CuttingSpeed", [](auto &r) { r.CuttingSpeed = 27; }, 0x001D, 0x4006, {0x01, 0x09, 27}},
        {"OutwardSizeFirst", [](auto &r) { r.OutwardSizeFirst = 1; }, 0x001D, 0x4006, {0x01, 0x04, 1}},
        {"Calibration", [](auto &r) { r.Calibration = 1; }, 0x001D, 0x400B, {0x01}},
        {"SetPathMode", [](auto &r) { r.SetPathMode = 3; }, 0x001D, 0x4014, {0x03}},
        {"Plex", [](auto &r) { r.Plex = 1; }, 0x0018, 0x07DF, {0x01}},
        {"PlexImagePositionAdjustment", [](auto &r) { r.PlexImagePositionAdjustment = 4; }, 0x0018, 0x08FF, {0x04}},
    };
    const CpcaBuilt defaults = header(openRecord());
    ASSERT_EQ(defaults.status, 0);
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        attributesM2 record = openRecord();
        testCase.set(record);
        const CpcaBuilt built = header(record);
        ASSERT_EQ(built.status, 0);
        ASSERT_TRUE(built.decoded.ok()) << built.decoded.error;
        const garotest::CpcaAttribute *attribute = nullptr;
        for (const auto &candidate : built.decoded.attributes) {
            // Several settings share id 0x4006 and are told apart by the second byte of the value,
            // so 0x01 0x02 10 is not taken for 0x01 0x01 33.
            if (candidate.operation == testCase.operation && candidate.id == testCase.id
                && (testCase.id != 0x4006 || candidate.value.at(1) == testCase.value.at(1)))
                attribute = &candidate;
        }
        ASSERT_NE(attribute, nullptr);
        EXPECT_EQ(attribute->value, testCase.value);
        // UniqueMediaType takes the place of 0x08A6. Ids 0x085C, 0x002E and 0x08A6 are in the
        // header of a fresh record already, so those cases change a value and the count is not
        // checked; the other settings must add exactly one attribute.
        if (testCase.id == 0x0983) {
            EXPECT_EQ(built.decoded.attribute(0x0018, 0x08A6), nullptr) << "one of the two media type forms";
        } else if (testCase.id != 0x085C && testCase.id != 0x002E && testCase.id != 0x08A6) {
            EXPECT_EQ(built.decoded.attributes.size(), defaults.decoded.attributes.size() + 1)
                << "left out at its default";
        }
    }
}

TEST(CpcaHeader, JobStartItemsComeInTheirOrder)
{
    // The fields are set in the order in which their items are expected, which is not the order of
    // the ids: 0x0130 comes before 0x0004.
    attributesM2 record = openRecord();
    record.JobStartExecutionMode = 1;
    // Goes out as 3, the count 1 in two bytes, then the one entry in 4 + 2 + 4 bytes, 13 bytes in
    // all.
    record.COL = tagCOL{3, 1, 0x01020304, 0x0506, 0x0708090A};
    SET_TEXT(record.JobName, "name");
    SET_TEXT(record.JobDetailName, "detail");
    SET_TEXT(record.JobOwner, "me");
    record.JobStartMode = 4;
    record.SetClientJobID = 1;
    SET_TEXT(record.ClientJobID, "client-42");
    record.JobTimeOnClient.JobTime = -1;
    const CpcaBuilt built = header(record);
    ASSERT_EQ(built.status, 0);
    ASSERT_TRUE(built.decoded.ok()) << built.decoded.error;
    std::vector<uint16_t> ids;
    for (const auto &item : built.decoded.jobStartItems)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{0x00F0, 0x0130, 0x0004, 0x0117, 0x0006, 0x000D, 0x0118}));
    EXPECT_EQ(built.decoded.item(0x00F0)->value, (Bytes{0x01}));
    EXPECT_EQ(built.decoded.item(0x0130)->value,
              (Bytes{0x03, 0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}));
    EXPECT_EQ(built.decoded.item(0x0117)->value, (Bytes{0x00, 0x03, 0x06, 'd', 'e', 't', 'a', 'i', 'l'}));
    EXPECT_EQ(built.decoded.item(0x0006)->value, (Bytes{0x00, 0x03, 0x02, 'm', 'e'}));
    EXPECT_EQ(built.decoded.item(0x000D)->value, (Bytes{0x04}));
    // The client id goes out as a fixed field of 64 bytes padded with zeros, without character
    // code or length.
    Bytes client(64, 0);
    std::memcpy(client.data(), "client-42", 9);
    EXPECT_EQ(built.decoded.item(0x0118)->value, client);

    // With a count of 0 the entry's numbers are dropped and three bytes remain.
    record.COL.Count = 0;
    EXPECT_EQ(header(record).decoded.item(0x0130)->value, (Bytes{0x03, 0x00, 0x00}));
}

TEST(CpcaHeader, Utf16TextsAreMeasuredInTwoByteUnits)
{
    attributesM2 record = openRecord();
    record.CharacterCode = 1000;
    // The text ends at the first two-byte unit that is zero. That is the third unit here, so 4
    // bytes go out and the C behind it does not.
    SET_TEXT(record.JobName, std::string("\0A\0B\0\0\0C", 8));
    SET_TEXT(record.JobOwner, std::string("\0X", 2)); // first byte 0, first unit not
    const CpcaBuilt built = header(record);
    ASSERT_EQ(built.status, 0);
    EXPECT_EQ(built.decoded.item(0x0004)->value, (Bytes{0x03, 0xE8, 0x04, 0x00, 'A', 0x00, 'B'}));
    EXPECT_EQ(built.decoded.item(0x0006)->value, (Bytes{0x03, 0xE8, 0x02, 0x00, 'X'}));
    EXPECT_EQ(built.decoded.item(0x0117), nullptr);
}

TEST(CpcaHeader, RecordChecksRefuseTheHeaderAndLeaveTheRecordAlone)
{
    const std::string name32(32, 'n');
    // Length limits count bytes whatever the character code: 16 units of UTF-16 are 32 bytes and
    // pass, 17 are 34 and fail. Where name and owner are both too long, the name's status is
    // answered. A COL count of 2 is refused when the item is sent, and passes when its first field
    // is -1.
    const struct
    {
        const char *name;
        std::function<void(attributesM2 &)> set;
        uint16_t status;
    } cases[] = {
        {"name of 32 bytes", [&](auto &r) { SET_TEXT(r.JobName, name32); }, CPCA_OK},
        {"name of 33 bytes", [&](auto &r) { SET_TEXT(r.JobName, name32 + "x"); }, CPCA_ERR_JOB_NAME},
        {"name filling its field without a terminator", [](auto &r) { std::memset(r.JobName, 'n', 40); },
         CPCA_ERR_JOB_NAME},
        {"UTF-16 name of 17 units", [](auto &r) {
             r.CharacterCode = 1000;
             std::memset(r.JobName, 'n', 34);
         }, CPCA_ERR_JOB_NAME},
        {"UTF-16 name of 16 units", [](auto &r) {
             r.CharacterCode = 1000;
             std::memset(r.JobName, 'n', 32);
         }, CPCA_OK},
        {"detail name of 129 bytes", [](auto &r) { SET_TEXT(r.JobDetailName, std::string(129, 'd')); },
         CPCA_ERR_JOB_DETAIL_NAME},
        {"owner of 33 bytes", [](auto &r) { SET_TEXT(r.JobOwner, std::string(33, 'o')); }, CPCA_ERR_JOB_OWNER},
        {"panel message of 33 bytes", [](auto &r) { SET_TEXT(r.PanelMessage, std::string(33, 'p')); },
         CPCA_ERR_PANEL_MESSAGE},
        {"UTF-16 panel message measured by its own code", [](auto &r) {
             r.CharacterCode2 = 1000;
             std::memset(r.PanelMessage, 'p', 40);
         }, CPCA_ERR_PANEL_MESSAGE},
        {"name checked before owner", [](auto &r) {
             SET_TEXT(r.JobName, std::string(33, 'n'));
             SET_TEXT(r.JobOwner, std::string(33, 'o'));
         }, CPCA_ERR_JOB_NAME},
        {"impressions 0", [](auto &r) { r.SetJobImpressions = 0; }, CPCA_ERR_JOB_IMPRESSIONS},
        {"impressions 3", [](auto &r) { r.SetJobImpressions = 3; }, CPCA_ERR_JOB_IMPRESSIONS},
        {"impressions 2", [](auto &r) { r.SetJobImpressions = 2; }, CPCA_OK},
        {"job time 4", [](auto &r) { r.JobTimeOnClient.JobTime = 4; }, CPCA_ERR_JOB_TIME},
        {"job time 0", [](auto &r) { r.JobTimeOnClient.JobTime = 0; }, CPCA_ERR_JOB_TIME},
        {"two entries of the job-start item", [](auto &r) { r.COL = tagCOL{3, 2, 1, 2, 3}; }, CPCA_ERR_COL_COUNT},
        {"entries without the item", [](auto &r) { r.COL = tagCOL{-1, 2, 1, 2, 3}; }, CPCA_OK},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        attributesM2 record = openRecord();
        testCase.set(record);
        // Compared byte by byte at the end, so a check that shortened or corrected a field in
        // place would be noticed.
        const attributesM2 before = record;
        uint32_t length = 0;
        const uint16_t status = CPCA_CreateHeaderM2(&record, nullptr, &length);
        // The query has no buffer, so an accepted record answers with the size error and a refused
        // one with its own.
        EXPECT_EQ(status, testCase.status == CPCA_OK ? uint16_t(CPCA_ERR_BUFFER_TOO_SMALL) : testCase.status);
        EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
    }
}

TEST(CpcaHeader, DatesAreCheckedAndEncoded)
{
    const TimeZone utc("UTC0");
    // The bytes hold 12 bits of year, 4 of month, 5 of day, 3 of weekday, a zero byte, hour,
    // minute, and milliseconds in two bytes. For 2024-02-29 12:34:56, year 0x7E8 and month 2 give
    // 0x7E 0x82, day 29 and Thursday as 4 give 0xEC, and 56000 is 0xDAC0.
    const struct
    {
        const char *name;
        tagJOBTIMEONCLIENT time;
        uint16_t status;
        Bytes encoded;
    } cases[] = {
        {"1970-01-01 is too early", {2, 1, 1, 1970, 0, 0, 0}, CPCA_ERR_DATE_RANGE, {}},
        {"1970-01-02 is the first day", {2, 2, 1, 1970, 0, 0, 0}, CPCA_OK, {0x7B, 0x21, 0x15, 0, 0, 0, 0, 0}},
        {"2036-02-07 00:00:00 is the last moment", {2, 7, 2, 2036, 0, 0, 0}, CPCA_OK,
         {0x7F, 0x42, 0x3C, 0, 0, 0, 0, 0}},
        {"2036-02-07 00:00:01 is too late", {2, 7, 2, 2036, 0, 0, 1}, CPCA_ERR_DATE_RANGE, {}},
        {"2036-02-07 01:00:00 is too late", {2, 7, 2, 2036, 1, 0, 0}, CPCA_ERR_DATE_RANGE, {}},
        {"2036-02-08 is too late", {2, 8, 2, 2036, 0, 0, 0}, CPCA_ERR_DATE_RANGE, {}},
        {"2036-03-01 is too late", {2, 1, 3, 2036, 0, 0, 0}, CPCA_ERR_DATE_RANGE, {}},
        {"2037 is too late", {2, 1, 1, 2037, 0, 0, 0}, CPCA_ERR_DATE_RANGE, {}},
        {"1969 is too early", {2, 31, 12, 1969, 0, 0, 0}, CPCA_ERR_DATE_RANGE, {}},
        {"a leap day", {2, 29, 2, 2024, 12, 34, 56}, CPCA_OK, {0x7E, 0x82, 0xEC, 0, 12, 34, 0xDA, 0xC0}},
        {"no leap day in 2023", {2, 29, 2, 2023, 0, 0, 0}, CPCA_ERR_DAY, {}},
        {"a century leap day", {2, 29, 2, 2000, 0, 0, 0}, CPCA_OK, {0x7D, 0x02, 0xEA, 0, 0, 0, 0, 0}},
        {"April 31", {2, 31, 4, 2023, 0, 0, 0}, CPCA_ERR_DAY, {}},
        {"day 0", {2, 0, 1, 2023, 0, 0, 0}, CPCA_ERR_DAY, {}},
        {"day 32", {2, 32, 1, 2023, 0, 0, 0}, CPCA_ERR_DAY, {}},
        {"month 0", {2, 1, 0, 2023, 0, 0, 0}, CPCA_ERR_MONTH, {}},
        {"month 13", {2, 1, 13, 2023, 0, 0, 0}, CPCA_ERR_MONTH, {}},
        {"hour 24", {2, 1, 1, 2023, 24, 0, 0}, CPCA_ERR_HOUR, {}},
        {"minute 60", {2, 1, 1, 2023, 0, 60, 0}, CPCA_ERR_MINUTE, {}},
        {"second 60", {2, 1, 1, 2023, 0, 0, 60}, CPCA_ERR_SECOND, {}},
        {"day checked before month", {2, 0, 13, 2023, 0, 0, 0}, CPCA_ERR_DAY, {}},
        {"no date at all", {-1, 0, 0, 0, 99, 99, 99}, CPCA_OK, {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        attributesM2 record = openRecord();
        record.JobTimeOnClient = testCase.time;
        const CpcaBuilt built = header(record);
        if (testCase.status != CPCA_OK) {
            EXPECT_EQ(built.status, testCase.status);
            continue;
        }
        ASSERT_EQ(built.status, CPCA_OK);
        const garotest::CpcaItem *date = built.decoded.item(0x0009);
        // An empty expectation means that the item must be absent, as for JobTime -1, whose
        // out-of-range fields are not refused.
        if (testCase.encoded.empty())
            EXPECT_EQ(date, nullptr);
        else
            EXPECT_EQ(date->value, testCase.encoded);
    }
}

TEST(CpcaHeader, LocalTimesAreConvertedToUtcAndTheCurrentTimeIsUtc)
{
    // POSIX writes the offset as what is added to local time to reach UTC, hence the minus for a
    // zone ahead.
    const TimeZone ahead("XYZ-2"); // two hours ahead of UTC
    attributesM2 record = openRecord();
    // 3 marks a local time: 01:00 on the 29th minus two hours is 23:00 on the 28th, so day and
    // weekday change too, and 28 and 3 pack to 0xE3.
    record.JobTimeOnClient = {3, 29, 2, 2024, 1, 0, 0};
    EXPECT_EQ(header(record).decoded.item(0x0009)->value, (Bytes{0x7E, 0x82, 0xE3, 0, 23, 0, 0, 0}))
        << "2024-02-28 23:00 UTC, a Wednesday";
    // 2 sends the same fields unconverted, so the 29th and hour 1 stay.
    record.JobTimeOnClient.JobTime = 2;
    EXPECT_EQ(header(record).decoded.item(0x0009)->value, (Bytes{0x7E, 0x82, 0xEC, 0, 1, 0, 0, 0}));

    record.JobTimeOnClient.JobTime = 1;
    const std::time_t before = std::time(nullptr);
    // The value is copied, because the decoded job is a temporary that ends with this statement.
    const Bytes now = header(record).decoded.item(0x0009)->value;
    const std::time_t after = std::time(nullptr);
    std::tm date{};
    // Undoes the packing: 0x7E and 0x82 give 0x7E0 | 8 = 0x7E8 = 2024. tm_year counts from 1900,
    // and tm_mon below from 0.
    date.tm_year = ((now[0] << 4) | (now[1] >> 4)) - 1900;
    date.tm_mon = (now[1] & 0x0F) - 1;
    date.tm_mday = now[2] >> 3;
    date.tm_hour = now[4];
    date.tm_min = now[5];
    date.tm_sec = ((now[6] << 8) | now[7]) / 1000;
    // timegm reads the fields as UTC; mktime would shift them by the two hours of the pinned zone.
    // It also fills in tm_wday, which the weekday check needs.
    const std::time_t decoded = timegm(&date);
    EXPECT_GE(decoded, before);
    EXPECT_LE(decoded, after);
    // The weekday runs from 1 for Monday to 7 for Sunday, while tm_wday has 0 for Sunday.
    EXPECT_EQ(now[2] & 7, date.tm_wday == 0 ? 7 : date.tm_wday);
}

TEST(CpcaHeader, RecordsOfTheWrongKindOrStateAreRefused)
{
    attributesM2 record = openRecord();
    uint32_t length = 10;
    Bytes buffer(10);
    EXPECT_EQ(CPCA_OpenM2(nullptr), CPCA_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(CPCA_CloseM2(nullptr), CPCA_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(CPCA_CreateHeaderM2(nullptr, buffer.data(), &length), CPCA_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(CPCA_CreateHeaderM2(&record, buffer.data(), nullptr), CPCA_ERR_MISSING_ARGUMENT);
    // A null buffer is a size query with a length of 0; with 10 it is a missing argument.
    EXPECT_EQ(CPCA_CreateHeaderM2(&record, nullptr, &length), CPCA_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(CPCA_CreateTrailerM2(&record, nullptr, &length), CPCA_ERR_MISSING_ARGUMENT);

    ASSERT_EQ(CPCA_CloseM2(&record), CPCA_OK);
    EXPECT_EQ(Bytes(record.LibManage1, record.LibManage1 + 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // Closing leaves the mark at four 0xFF bytes, which counts as not open, so a second close is
    // refused.
    EXPECT_EQ(CPCA_CloseM2(&record), CPCA_ERR_NOT_OPEN);
    EXPECT_EQ(CPCA_CreateHeaderM2(&record, buffer.data(), &length), CPCA_ERR_NOT_OPEN);
    EXPECT_EQ(CPCA_CreateTrailerM2(&record, buffer.data(), &length), CPCA_ERR_NOT_OPEN);

    // A record of the older kind carries "  M1" in its mark.
    std::memcpy(record.LibManage1, "  M1", 4);
    EXPECT_EQ(CPCA_OpenM2(&record), CPCA_ERR_WRONG_KIND);
    EXPECT_EQ(CPCA_CreateHeaderM2(&record, buffer.data(), &length), CPCA_ERR_WRONG_KIND);
    EXPECT_EQ(CPCA_CreateTrailerM2(&record, buffer.data(), &length), CPCA_ERR_WRONG_KIND);
    const uint8_t *data = buffer.data();
    uint32_t remaining = 1;
    uint32_t capacity = 100;
    Bytes packet(100);
    // The data call answers "not open" here, where header and trailer tell the wrong kind apart.
    EXPECT_EQ(CPCA_CreateDataM2(&record, &data, &remaining, packet.data(), &capacity, 1), CPCA_ERR_NOT_OPEN);

    attributesM2 reopened = openRecord();
    reopened.JobCopies = 9;
    ASSERT_EQ(CPCA_OpenM2(&reopened), CPCA_OK);
    EXPECT_EQ(reopened.JobCopies, 0) << "opening an open record resets it";
    EXPECT_EQ(reopened.MdType.Color, -2);
    EXPECT_EQ(reopened.DocFormat, 123);
    EXPECT_EQ(reopened.LibManage2, -1);
}
