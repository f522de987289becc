// The model-database queries on the standard folder, on a block without a model database and
// on damaged model databases.
#include "QuillonTestSupport.h"

#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quillon::test;
namespace fixture = quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

// Both blocks come straight from createBlock and QLN_Init is not called, so these tests expect the
// queries to answer on a block that has only been created.
class ModelQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to be filled first, because createBlock is pointed at it for the model's
        // data.
        fixture::writeStandardModelFolder(folder.path());
        block = createBlock(folder.path(), fixture::standard::kModel6400);
        block8300 = createBlock(folder.path(), fixture::standard::kModel8300);
        ASSERT_FALSE(block.empty());
        ASSERT_FALSE(block8300.empty());
    }
    // The handle points into the vector's storage, so it must be fetched again after anything that
    // resizes the block.
    DEF_QLN_HANDLE *handle() { return handleOf(block); }

    TempFolder folder;
    Bytes block;
    Bytes block8300;
};

// A two-call list query: the list as 16-bit words, or the status of the failing call.
template<typename Query>
std::vector<uint16_t> wordList(Query query, DEF_QLN_HANDLE *handle, QLN_Status &status)
{
    // The C functions count in bytes, so the list has size / 2 words. When the sizing call fails
    // the list is empty; when only the second call fails, a zero-filled list comes back and status
    // tells the difference.
    uint32_t size = 0;
    status = query(handle, nullptr, &size);
    if (status != QLN_OK)
        return {};
    std::vector<uint16_t> list(size / 2);
    status = query(handle, list.data(), &size);
    return list;
}

} // namespace

TEST_F(ModelQueries, ReadsCapabilities)
{
    const struct {
        uint16_t capability;
        QLN_Status status;
        uint32_t size;
        uint32_t value;
    } cases[] = {
        {41, QLN_OK, 4, 0x83}, {1, QLN_OK, 2, 12}, {517, QLN_OK, 4, 0x606}, {531, QLN_OK, 2, 3},
        {3, QLN_ERR_NO_DATA, 0, 0},   // known, not in the file
        {600, QLN_ERR_NO_DATA, 0, 0}, // in the file, not known
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.capability);
        uint32_t value = 0;
        // On entry size is the room in value, on return the size of the item. Because value starts
        // at 0, a two-byte item such as capability 1 compares equal to 12 even if the upper bytes
        // are left alone.
        uint32_t size = 4;
        EXPECT_EQ(QLN_DeviceCapabilities(handle(), c.capability, &value, &size), c.status);
        if (c.status == QLN_OK) {
            EXPECT_EQ(size, c.size);
            EXPECT_EQ(value, c.value);
        }
    }

    // The sizing call leaves the value alone; a fill call with too small a buffer writes nothing.
    uint32_t size = 0;
    EXPECT_EQ(QLN_DeviceCapabilities(handle(), 41, nullptr, &size), QLN_OK);
    EXPECT_EQ(size, 4u);
    uint32_t value = 0xABCD;
    // Two bytes are too few for this four-byte item. The refused call still raises size to 4, so a
    // caller can make room and ask again.
    size = 2;
    EXPECT_EQ(QLN_DeviceCapabilities(handle(), 41, &value, &size), QLN_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(value, 0xABCDu);
    EXPECT_EQ(QLN_DeviceCapabilities(handle(), 41, &value, nullptr), QLN_ERR_NULL_ARGUMENT);
    EXPECT_EQ(QLN_DeviceCapabilities(nullptr, 41, &value, &size), QLN_ERR_NULL_ARGUMENT);
}

TEST_F(ModelQueries, AnswersMachineTrayAndGroupIds)
{
    uint16_t id = 0;
    EXPECT_EQ(QLN_OutputMachineID(handle(), &id), QLN_OK);
    EXPECT_EQ(id, 0x1234);
    EXPECT_EQ(QLN_OutputMachineID(handleOf(block8300), &id), QLN_ERR_NO_DATA);

    // Whether a source is offered is tested before the number of its bits: 8 | 512 also has two
    // bits set but gives QLN_ERR_NO_DATA, not QLN_ERR_OUT_OF_RANGE. In the failing cases tray has
    // to read 0.
    const struct {
        uint16_t source;
        QLN_Status status;
        uint16_t tray;
    } trays[] = {
        {2, QLN_OK, 1}, {1024, QLN_OK, 11},
        {512 | 1024, QLN_ERR_OUT_OF_RANGE, 0}, // both offered, but two bits
        {8, QLN_ERR_NO_DATA, 0},               // not offered: checked first
        {8 | 512, QLN_ERR_NO_DATA, 0},
    };
    for (const auto &t : trays) {
        SCOPED_TRACE(t.source);
        uint16_t tray = 0;
        EXPECT_EQ(QLN_CPCATrayID(handle(), t.source, &tray), t.status);
        EXPECT_EQ(tray, t.tray);
    }

    EXPECT_EQ(QLN_ImageProcGroupID(handle(), &id), QLN_OK);
    EXPECT_EQ(id, fixture::standard::kGroupId6400);
    EXPECT_EQ(QLN_ImageProcGroupID(handleOf(block8300), &id), QLN_ERR_NO_DATA);
}

TEST_F(ModelQueries, AnswersPageSizes)
{
    // The nines make it visible that a call writes all four values, on failure as well as on
    // success.
    uint32_t record[4] = {9, 9, 9, 9};
    EXPECT_EQ(QLN_MediaSize(handle(), 3, record), QLN_OK);
    EXPECT_EQ(std::vector<uint32_t>(record, record + 4), (std::vector<uint32_t>{2159, 2794, 2 | 4 | 512, 1}));
    // Id 19 is the key under which the user sizes are stored, so it must not be answered as a page
    // size.
    for (uint16_t unknown : {4, 19, 200}) {
        SCOPED_TRACE(unknown);
        std::fill(record, record + 4, 9);
        EXPECT_EQ(QLN_MediaSize(handle(), unknown, record), QLN_ERR_NO_PAGE_SIZE);
        EXPECT_EQ(std::vector<uint32_t>(record, record + 4), std::vector<uint32_t>(4, 0));
    }

    uint16_t sizeID = 0;
    // The default is size 3, so the record has to start with the same 2159 as the direct query
    // above.
    EXPECT_EQ(QLN_MediaSizeDefault(handle(), &sizeID, record), QLN_OK);
    EXPECT_EQ(sizeID, 3);
    EXPECT_EQ(record[0], 2159u);

    // Starting from an error means that QLN_OK can only come from the query.
    QLN_Status status = QLN_ERROR;
    EXPECT_EQ(wordList(QLN_MediaSizeID, handle(), status), (std::vector<uint16_t>{5, 1, 2, 3, 101, 135}));
    EXPECT_EQ(status, QLN_OK);
    // Four bytes hold two words, but the list has six. The call reports the 12 bytes it needs and
    // leaves the buffer alone.
    uint32_t size = 4;
    std::vector<uint16_t> list(2, 0xEEEE);
    EXPECT_EQ(QLN_MediaSizeID(handle(), list.data(), &size), QLN_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(list, std::vector<uint16_t>(2, 0xEEEE));
}

TEST_F(ModelQueries, AnswersUserSizesMarginsAndRollWidths)
{
    uint32_t minSize[2] = {};
    uint32_t maxSize[2] = {};
    // The four stored limits are split into two pairs, minimum first: the reader's limits[3],
    // 180000, arrives here as maxSize[1].
    EXPECT_EQ(QLN_MediaSizeUser(handle(), 512, minSize, maxSize), QLN_OK);
    EXPECT_EQ(minSize[0], 2540u);
    EXPECT_EQ(maxSize[1], 180000u);
    EXPECT_EQ(QLN_MediaSizeUser(handle(), 8, minSize, maxSize), QLN_ERR_NO_DATA); // not offered

    uint16_t margins[4] = {};
    EXPECT_EQ(QLN_Size_Margin(handle(), 4, margins), QLN_OK);
    EXPECT_EQ(std::vector<uint16_t>(margins, margins + 4), (std::vector<uint16_t>{35, 35, 35, 55}));
    EXPECT_EQ(QLN_Size_Margin(handle(), 128, margins), QLN_ERR_NO_DATA);
    EXPECT_EQ(QLN_Size_MarginBorderless(handle(), 1024, margins), QLN_OK);
    EXPECT_EQ(margins[3], 6);
    // The same source 2 has ordinary margins; only the borderless question is refused.
    EXPECT_EQ(QLN_Size_MarginBorderless(handle(), 2, margins), QLN_ERR_NO_DATA);
    EXPECT_EQ(QLN_Size_MarginBorderless(handle(), 2048, margins), QLN_ERR_NO_DATA);

    QLN_Status status = QLN_ERROR;
    // The first word counts the widths after it, three here and two for borderless.
    EXPECT_EQ(wordList(QLN_Size_SupportedRollWidth, handle(), status), (std::vector<uint16_t>{3, 6096, 4318, 2540}));
    EXPECT_EQ(status, QLN_OK);
    EXPECT_EQ(wordList(QLN_Size_SupportedRollWidthBorderless, handle(), status), (std::vector<uint16_t>{2, 6096, 4318}));
    EXPECT_EQ(status, QLN_OK);
    // Only the status matters for this model, so the returned list is dropped.
    wordList(QLN_Size_SupportedRollWidth, handleOf(block8300), status);
    EXPECT_EQ(status, QLN_ERR_NO_DATA);
}

TEST_F(ModelQueries, FailWithoutAReadableModelDatabase)
{
    const Bytes good = fixture::standardModelDatabase6400().bytes();
    // The cuts are 1, 8, 15 and so on bytes long. An odd step lets them fall at different places
    // within two- and four-byte fields without trying every length.
    std::vector<Bytes> damaged = {Bytes{}};
    for (size_t length = 1; length < good.size(); length += 7)
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    for (const Bytes &bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        // Each round starts from the intact block, since the replacement changes both the section
        // and its recorded size.
        Bytes copy = block;
        replaceModelDatabase(copy, bytes);
        // Taken only after the replacement, which may move the vector's storage.
        DEF_QLN_HANDLE *h = handleOf(copy);
        uint32_t value = 0;
        uint32_t size = 4;
        uint16_t id = 0;
        uint32_t record[4];
        uint16_t margins[4];
        EXPECT_EQ(QLN_DeviceCapabilities(h, 41, &value, &size), QLN_ERROR);
        EXPECT_EQ(QLN_MediaSize(h, 3, record), QLN_ERROR);
        EXPECT_EQ(QLN_MediaSizeDefault(h, &id, record), QLN_ERROR);
        EXPECT_EQ(QLN_MediaSizeID(h, nullptr, &size), QLN_ERROR);
        // Size went in as 4 and has to be 0 by now, so a caller that overlooks the status
        // allocates nothing.
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(QLN_Size_Margin(h, 2, margins), QLN_ERROR);
        EXPECT_EQ(QLN_Size_SupportedRollWidth(h, nullptr, &size), QLN_ERROR);
        // A paper source that cannot print borderless is refused before anything is read.
        EXPECT_EQ(QLN_Size_MarginBorderless(h, 2, margins), QLN_ERR_NO_DATA);
    }
}
