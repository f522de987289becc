/*
 * Checks how written bytes are gathered into chunks and handed to the output function. Writes fill
 * a buffer of the size given at creation; full chunks go out at once, and the rest waits for a
 * last write or the job end, which also marks the final chunk. With size 0 each write is handed
 * over directly. Once a chunk is refused, the instance keeps answering that refusal.
 */
#include "GaroTestOutput.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The values wrap from 255 to 0, so a lost, doubled or moved piece breaks the count and shows up
// in a comparison.
std::vector<uint8_t> counting(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

constexpr int32_t chunkSize = 65534;

} // namespace

TEST(GaroOutput, FullChunksGoOutAtOnceAndTheRestWaitsForTheJobEnd)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output, chunkSize);
    ASSERT_TRUE(garo);
    const std::vector<uint8_t> first = counting(10);
    // Starts at 10 to carry on from the first block, so both blocks form one unbroken count across
    // the chunk border.
    const std::vector<uint8_t> second = counting(100000, 10);

    ASSERT_EQ(GAROLib_Low_Write(garo.get(), first.data(), first.size(), 0), 0);
    EXPECT_TRUE(output.chunks.empty());
    ASSERT_EQ(GAROLib_Low_Write(garo.get(), second.data(), second.size(), 0), 0);
    ASSERT_EQ(output.chunks.size(), 1u) << "10 buffered and 65524 new bytes make one chunk";
    EXPECT_EQ(output.chunks[0].bytes.size(), size_t(chunkSize));
    EXPECT_EQ(output.chunks[0].last, 0);

    ASSERT_EQ(GAROLib_EndData(garo.get()), 0);
    ASSERT_EQ(output.chunks.size(), 2u);
    // 100010 bytes in all less the 65534 already sent leave 34476, and the job end adds the exit
    // sequence to the same chunk.
    EXPECT_EQ(output.chunks[1].bytes.size(), 34476u + universalExit.size());
    EXPECT_EQ(output.chunks[1].last, 1);

    std::vector<uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), universalExit.begin(), universalExit.end());
    EXPECT_EQ(output.bytes(), expected);
}

TEST(GaroOutput, LargeWritesGoOutInChunksOfTheBufferSize)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output, 1000);
    const std::vector<uint8_t> bytes = counting(3500);
    // The last flag of 1 pushes out the remaining 500 bytes; without it they would stay in the
    // buffer.
    ASSERT_EQ(GAROLib_Low_Write(garo.get(), bytes.data(), bytes.size(), 1), 0);
    ASSERT_EQ(output.chunks.size(), 4u);
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(output.chunks[index].bytes.size(), 1000u);
        EXPECT_EQ(output.chunks[index].last, 0);
    }
    EXPECT_EQ(output.chunks[3].bytes.size(), 500u);
    EXPECT_EQ(output.chunks[3].last, 1);
    EXPECT_EQ(output.bytes(), bytes);
}

TEST(GaroOutput, UnbufferedWritesGoStraightThrough)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output, 0);
    ASSERT_EQ(GAROLib_Low_WriteString(garo.get(), "abc", 0), 0);
    ASSERT_EQ(GAROLib_Low_WriteString(garo.get(), "de", 1), 0);
    ASSERT_EQ(output.chunks.size(), 2u);
    EXPECT_EQ(output.chunks[0].last, 0);
    EXPECT_EQ(output.chunks[1].last, 1);
    EXPECT_EQ(output.text(), "abcde");
}

// With nothing buffered, even a last write produces no chunk, so the output function sees no end
// mark.
TEST(GaroOutput, AnEmptyBufferHandsNothingOverOnFlushOrEmptyLastWrite)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output, 100);
    EXPECT_EQ(GAROLib_Low_Write(garo.get(), nullptr, 0, 1), 0);
    EXPECT_EQ(GAROLib_Low_Flush(garo.get()), 0);
    EXPECT_TRUE(output.chunks.empty());

    ASSERT_EQ(GAROLib_Low_WriteString(garo.get(), "xyz", 0), 0);
    EXPECT_EQ(GAROLib_Low_Write(garo.get(), nullptr, 0, 1), 0);
    ASSERT_EQ(output.chunks.size(), 1u) << "a last write hands the buffered bytes over";
    EXPECT_EQ(output.chunks[0].last, 1);
}

// A refused chunk leaves a hole in the stream: from then on the instance
// answers the refusal and hands nothing more over, so the job cannot end well.
TEST(GaroOutput, ARefusedChunkFailsEveryLaterWriteAndTheJobEnd)
{
    // refuseChunk counts handovers from 0. With a buffer of 1000, chunk 0 is the filled buffer,
    // chunk 1 goes out directly from the large write, and chunk 2 holds the remaining 500 bytes at
    // the job end.
    const struct
    {
        const char *name;
        int32_t bufferSize;
        int refuseChunk;
    } cases[] = {
        {"unbuffered write", 0, 1},
        {"buffer handover", 1000, 0},
        {"direct chunk after a handover", 1000, 1},
        {"last chunk at the job end", 1000, 2},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GaroTestOutput output;
        output.refuseChunk = testCase.refuseChunk;
        const GaroHandle garo = makeGaro(output, testCase.bufferSize);
        const std::vector<uint8_t> bytes = counting(2500);
        int32_t status = 0;
        // Writes 10 bytes and then the other 2490 from offset 10, stopping at the first failure so
        // that status keeps the refusal.
        for (int write = 0; write < 2 && status == 0; ++write)
            status = GAROLib_Low_Write(garo.get(), bytes.data() + write * 10, 10 + write * 2480, 0);
        if (status == 0)
            status = GAROLib_EndData(garo.get());
        EXPECT_EQ(status, output.refusalStatus);
        const size_t handedOver = output.chunks.size();

        EXPECT_EQ(GAROLib_Low_WriteString(garo.get(), "more", 1), output.refusalStatus);
        EXPECT_EQ(GAROLib_EndData(garo.get()), output.refusalStatus);
        EXPECT_EQ(GAROLib_Low_Flush(garo.get()), output.refusalStatus);
        EXPECT_EQ(output.chunks.size(), handedOver) << "nothing is handed over after the refusal";
        // The refused call is counted too, so refusing chunk 2 gives 3 calls, and the later writes
        // must add none.
        EXPECT_EQ(output.calls, testCase.refuseChunk + 1);
    }
}

// Without an output function no instance is made. Freeing a null instance is allowed, while
// writing to one or ending its data is refused.
TEST(GaroOutput, CreationNeedsAWriteFunction)
{
    EXPECT_EQ(GAROLib_Create(100, nullptr, nullptr), nullptr);
    GAROLib_Free(nullptr);
    EXPECT_EQ(GAROLib_Low_WriteString(nullptr, "x", 0), GAROLIB_ERR_PRECONDITION);
    EXPECT_EQ(GAROLib_EndData(nullptr), GAROLIB_ERR_PRECONDITION);
}
