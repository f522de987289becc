/*
 * Checks the data packets and the trailer of a job, first alone and then in a whole job. A chunk
 * is cut into packets by calling CPCA_CreateDataM2 until it answers CPCA_OK, and the decoded
 * result is compared with the input. The data pointer and the remaining count carry the position
 * from one call to the next, while the capacity has to be set anew because it comes back as the
 * packet's length. The last test builds header, data and trailer in that order, since the trailer
 * states the size of the whole job, itself included.
 */
#include "CpcaTestRecord.h"
#include "GaroStreamDecoder.h"
#include "GaroTestOutput.h"

#include <gtest/gtest.h>

#include <numeric>

using Bytes = std::vector<uint8_t>;

namespace {

// Room for 65533 data bytes and the 21 bytes that a packet adds to them.
constexpr uint32_t jobPacketCapacity = 65554;

struct Packet
{
    uint32_t dataBytes;
    // 0x00 on the final packet of a chunk sent as last, 0x02 on the others.
    uint8_t flag;
    uint16_t status;
};

// Wraps a whole chunk into packets as the print path does; returns what each call answered.
std::vector<Packet> wrapChunk(const attributesM2 &record, const Bytes &chunk, int32_t last, uint32_t capacity,
                              Bytes &joined)
{
    std::vector<Packet> packets;
    // An empty chunk still has its place in memory: a missing pointer is an error.
    const uint8_t *data = chunk.empty() ? reinterpret_cast<const uint8_t *>("") : chunk.data();
    uint32_t remaining = uint32_t(chunk.size());
    // At least one byte, so that packet.data() is not null for a capacity of 0.
    Bytes packet(std::max<uint32_t>(capacity, 1));
    // No case needs more than two packets; the limit of 10 ends the loop should the call keep
    // answering CPCA_MORE_DATA.
    while (packets.size() < 10) {
        uint32_t room = capacity;
        const uint16_t status = CPCA_CreateDataM2(&record, &data, &remaining, packet.data(), &room, last);
        if (status != CPCA_OK && status != CPCA_MORE_DATA) {
            packets.push_back({0, 0, status});
            break;
        }
        const garotest::CpcaJob decoded = garotest::CpcaDecoder::decode(Bytes(packet.begin(), packet.begin() + room));
        EXPECT_TRUE(decoded.ok()) << decoded.error;
        EXPECT_EQ(decoded.dataPackets, 1u);
        EXPECT_EQ(room, decoded.data.size() + 21) << "the capacity comes back as the packet's length";
        joined.insert(joined.end(), decoded.data.begin(), decoded.data.end());
        packets.push_back({uint32_t(decoded.data.size()), decoded.packets.at(0).flag, status});
        if (status == CPCA_OK)
            break;
    }
    return packets;
}

bool operator==(const Packet &a, const Packet &b)
{
    return a.dataBytes == b.dataBytes && a.flag == b.flag && a.status == b.status;
}

// Lets gtest print a mismatch in words. The flag is cast to int, as a uint8_t would print as a
// character.
std::ostream &operator<<(std::ostream &out, const Packet &p)
{
    return out << "{" << p.dataBytes << " bytes, flag " << int(p.flag) << ", status " << p.status << "}";
}

// Wraps every chunk that the GARO library hands over into data packets.
struct CpcaJobOutput
{
    const attributesM2 *record;
    Bytes job;
    Bytes packet = Bytes(jobPacketCapacity);
    size_t dataPackets = 0;

    // The library's callback; context is the CpcaJobOutput. The same last goes with each packet of
    // a chunk, and CPCA_CreateDataM2 marks the final one itself. A nonzero return hands the packet
    // error back to the library.
    static int32_t write(void *context, const uint8_t *bytes, uint64_t count, int32_t last)
    {
        auto *output = static_cast<CpcaJobOutput *>(context);
        const uint8_t *data = bytes;
        uint32_t remaining = uint32_t(count);
        while (true) {
            uint32_t capacity = jobPacketCapacity;
            const uint16_t status =
                CPCA_CreateDataM2(output->record, &data, &remaining, output->packet.data(), &capacity, last);
            if (status != CPCA_OK && status != CPCA_MORE_DATA)
                return status;
            output->job.insert(output->job.end(), output->packet.begin(), output->packet.begin() + capacity);
            ++output->dataPackets;
            if (status == CPCA_OK)
                return 0;
        }
    }
};

} // namespace

TEST(CpcaData, ChunksBecomePacketsOfAtMostTheCapacity)
{
    // With capacity 65554, 70000 bytes split into 65533 and 4467. Capacity 100000 gives 65534 and
    // 4466, so the call has an upper limit of its own. Status 9001 is the one that asks for
    // another call.
    const struct
    {
        const char *name;
        uint32_t chunk;
        int32_t last;
        uint32_t capacity;
        std::vector<Packet> packets;
    } cases[] = {
        {"65533 bytes, last", 65533, 1, jobPacketCapacity, {{65533, 0x00, 0}}},
        {"65533 bytes, more to come", 65533, 0, jobPacketCapacity, {{65533, 0x02, 0}}},
        {"65534 bytes, last", 65534, 1, jobPacketCapacity, {{65533, 0x02, 9001}, {1, 0x00, 0}}},
        {"65534 bytes, more to come", 65534, 0, jobPacketCapacity, {{65533, 0x02, 9001}, {1, 0x02, 0}}},
        {"70000 bytes, last", 70000, 1, jobPacketCapacity, {{65533, 0x02, 9001}, {4467, 0x00, 0}}},
        {"70000 bytes, more to come", 70000, 0, jobPacketCapacity, {{65533, 0x02, 9001}, {4467, 0x02, 0}}},
        {"a larger capacity is lowered", 70000, 1, 100000, {{65534, 0x02, 9001}, {4466, 0x00, 0}}},
        {"the smallest capacity carries one byte", 2, 1, 22, {{1, 0x02, 9001}, {1, 0x00, 0}}},
        {"an empty last chunk", 0, 1, jobPacketCapacity, {{0, 0x00, 0}}},
    };
    attributesM2 record = openRecord();
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Bytes chunk(testCase.chunk);
        // The values run on from 7 and wrap after 255, so a lost or swapped stretch shows when
        // joined is compared with the chunk.
        std::iota(chunk.begin(), chunk.end(), uint8_t(7));
        Bytes joined;
        EXPECT_EQ(wrapChunk(record, chunk, testCase.last, testCase.capacity, joined), testCase.packets);
        EXPECT_EQ(joined, chunk);
    }
}

TEST(CpcaData, MissingArgumentsAndSmallCapacitiesConsumeNothing)
{
    attributesM2 record = openRecord();
    const Bytes chunk(100, 0x42);
    Bytes packet(200);
    const uint8_t *data = chunk.data();
    const uint8_t *noData = nullptr;
    uint32_t remaining = 100;
    // A capacity of 0 is answered with the size needed even when data and packet are null, so that
    // check comes ahead of those for the other arguments. 21 is one short of the smallest usable
    // capacity, 22.
    const struct
    {
        const char *name;
        const uint8_t **data;
        uint32_t *remaining;
        uint8_t *packet;
        uint32_t capacity;
        bool withCapacity;
        uint16_t status;
        uint32_t capacityAfter;
    } cases[] = {
        {"size query", &data, &remaining, packet.data(), 0, true, CPCA_ERR_BUFFER_TOO_SMALL, CPCA_MAX_DATA_PACKET},
        {"size query without data", nullptr, nullptr, nullptr, 0, true, CPCA_ERR_BUFFER_TOO_SMALL,
         CPCA_MAX_DATA_PACKET},
        {"no room for a byte", &data, &remaining, packet.data(), 21, true, CPCA_ERR_BUFFER_TOO_SMALL,
         CPCA_MAX_DATA_PACKET},
        {"no capacity", &data, &remaining, packet.data(), 0, false, CPCA_ERR_MISSING_ARGUMENT, 0},
        {"no data pointer", nullptr, &remaining, packet.data(), 200, true, CPCA_ERR_MISSING_ARGUMENT, 200},
        {"no data", &noData, &remaining, packet.data(), 200, true, CPCA_ERR_MISSING_ARGUMENT, 200},
        {"no remaining count", &data, nullptr, packet.data(), 200, true, CPCA_ERR_MISSING_ARGUMENT, 200},
        {"no packet buffer", &data, &remaining, nullptr, 200, true, CPCA_ERR_MISSING_ARGUMENT, 200},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        uint32_t capacity = testCase.capacity;
        EXPECT_EQ(CPCA_CreateDataM2(&record, testCase.data, testCase.remaining, testCase.packet,
                                    testCase.withCapacity ? &capacity : nullptr, 1),
                  testCase.status);
        if (testCase.withCapacity) {
            EXPECT_EQ(capacity, testCase.capacityAfter);
        }
        // data and remaining are shared by the cases, so a call that moved them would show here at
        // once.
        EXPECT_EQ(data, chunk.data());
        EXPECT_EQ(remaining, 100u);
    }
    uint32_t capacity = 200;
    // The record is the one argument that the table does not leave out.
    EXPECT_EQ(CPCA_CreateDataM2(nullptr, &data, &remaining, packet.data(), &capacity, 1), CPCA_ERR_MISSING_ARGUMENT);
}

TEST(CpcaTrailer, HoldsTheEndPacketsAndTheCountsThatAreSet)
{
    attributesM2 record = openRecord();
    record.SetJobImpressions = 1;
    const CpcaBuilt plain = buildWithQuery(&CPCA_CreateTrailerM2, record);
    ASSERT_EQ(plain.status, CPCA_OK);
    ASSERT_TRUE(plain.decoded.ok()) << plain.decoded.error;
    EXPECT_EQ(plain.decoded.operations(), (std::vector<uint16_t>{0x0019, 0x0016, 0x0013}));
    EXPECT_TRUE(plain.decoded.packets[0].payload.empty());
    EXPECT_TRUE(plain.decoded.packets[1].payload.empty());
    EXPECT_EQ(plain.decoded.packets[2].payload, (Bytes{0x00}));

    record.SetJobImpressions = 2;
    // Setting 2 together with the two counts adds two 0x0012 packets before the closing 0x0013.
    // The number 0x01020304 goes out high byte first, as 1, 2, 3, 4.
    record.JobImpressions2 = 0x01020304;
    record.JobOctets = 0x0A0B0C0D;
    const CpcaBuilt counted = buildWithQuery(&CPCA_CreateTrailerM2, record);
    ASSERT_EQ(counted.status, CPCA_OK);
    EXPECT_EQ(counted.decoded.operations(), (std::vector<uint16_t>{0x0019, 0x0016, 0x0012, 0x0012, 0x0013}));
    EXPECT_EQ(counted.decoded.attribute(0x0012, 0x0113)->value, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(counted.decoded.jobOctets, 0x0A0B0C0Du);

    record.SetJobImpressions = 0;
    uint32_t length = 0;
    // A null buffer with length 0 would be a size query, but the impressions check comes first and
    // refuses the record.
    EXPECT_EQ(CPCA_CreateTrailerM2(&record, nullptr, &length), CPCA_ERR_JOB_IMPRESSIONS);
}

// The whole envelope: header, the GARO stream of a page wrapped in data
// packets, and a trailer whose JobOctets counts every byte of the job.
TEST(CpcaJob, APageTravelsInsideTheEnvelopeAndComesBackUnchanged)
{
    attributesM2 record = openRecord();
    SET_TEXT(record.JobName, "photo.folvio");
    record.SetJobImpressions = 2;
    record.JobTimeOnClient.JobTime = 1;
    const CpcaBuilt header = buildWithQuery(&CPCA_CreateHeaderM2, record);
    ASSERT_EQ(header.status, CPCA_OK);

    // The job starts with the header bytes; the callback appends the data packets behind them.
    CpcaJobOutput output{&record, header.bytes};
    GaroBandSource source({8, 9, 10}, 900, 900, 240, 64);
    for (size_t plane = 0; plane < 3; ++plane) {
        // In each run of 50 rows the first ten are 0xFF throughout and the rest vary: plane 1, row
        // 11, x 2 gives (4 + 33) ^ (22 % 7) = 37 ^ 1 = 36.
        for (int32_t row = 0; row < source.rows; ++row) {
            for (int32_t x = 0; x < source.width; ++x)
                source.row(plane, row)[x] = row % 50 < 10 ? 0xFF : uint8_t((x * (plane + 1) + row * 3) ^ (x * row % 7));
        }
    }
    {
        // output is declared outside this block because it has to outlive the handle, which gets
        // its address as the callback's context.
        const GaroHandle garo(GAROLib_Create(65534, &output, &CpcaJobOutput::write));
        const GAROLib_PrintSetting_t_ setting = rgbSetting();
        ASSERT_EQ(GAROLib_StartData(garo.get()), 0);
        ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
        ASSERT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, 256, 1, &source, &GaroBandSource::read), 0);
        ASSERT_EQ(GAROLib_EndPage(garo.get(), 0), 0);
        ASSERT_EQ(GAROLib_EndData(garo.get()), 0);
    }
    // More than two packets, so the page really crosses packet borders.
    EXPECT_GT(output.dataPackets, 2u);

    // A count goes in before the size query so that the trailer is measured with it. The second
    // value adds the trailer's own length: 1000 bytes and a trailer of 100 would give 1100.
    record.JobOctets = uint32_t(output.job.size());
    uint32_t trailerLength = 0;
    ASSERT_EQ(CPCA_CreateTrailerM2(&record, nullptr, &trailerLength), CPCA_ERR_BUFFER_TOO_SMALL);
    record.JobOctets = uint32_t(output.job.size() + trailerLength);
    Bytes trailer(trailerLength);
    ASSERT_EQ(CPCA_CreateTrailerM2(&record, trailer.data(), &trailerLength), CPCA_OK);
    output.job.insert(output.job.end(), trailer.begin(), trailer.end());

    const garotest::CpcaJob job = garotest::CpcaDecoder::decode(output.job);
    ASSERT_TRUE(job.ok()) << job.error;
    EXPECT_EQ(job.jobOctets, output.job.size());
    EXPECT_EQ(job.dataPackets, output.dataPackets);

    const garotest::GaroStream stream = garotest::GaroStreamDecoder::decode(job.data, 900);
    ASSERT_TRUE(stream.ok()) << stream.error;
    ASSERT_EQ(stream.images.size(), 1u);
    const auto &image = stream.images[0];
    // Checked first because the loop below indexes by source.rows.
    ASSERT_EQ(image.rowCount(), size_t(source.rows));
    for (size_t plane = 0; plane < 3; ++plane) {
        for (int32_t row = 0; row < source.rows; ++row)
            ASSERT_EQ(image.planes[plane][size_t(row)], Bytes(source.row(plane, row), source.row(plane, row) + 900))
                << "plane " << plane << " row " << row;
    }
}
