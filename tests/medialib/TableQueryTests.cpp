// The table queries on the standard folder, whose table files carry exactly the names the
// queries should derive: per-medium tables in every mode, economy modes, the optimize modes and
// what they leave in the block, input gamma, bi-level enlargement, the two-call rule and the
// order of the checks.
#include "PreparedBlockTest.h"
#include "QuillonTestSupport.h"

#include "ClipWriter.h"
#include "Hbc2FileWriter.h"
#include "StandardModelDatabases.h"
#include "StandardModelFolder.h"
#include "StandardTables.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillon::test;
namespace fixture = quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

// The first number is the print mode and the second the resolution, so this asks for print mode 1
// at resolution 1.
const QLN_QUALITY kQuality11{1, 1};

// Both statuses start as QLN_ERROR, so a call that was not made reads as a failure and not as a
// success.
struct Reply
{
    QLN_Status sizeStatus = QLN_ERROR;
    QLN_Status status = QLN_ERROR;
    uint32_t size = 0;
    Bytes table;
};

using Call = std::function<QLN_Status(void *buffer, uint32_t *length)>;

// Size, then the table into a buffer of that size.
Reply twoCalls(const Call &call)
{
    Reply r;
    uint32_t length = 0;
    // A null buffer turns the query into a size request; length is then only an output.
    r.sizeStatus = call(nullptr, &length);
    // After a refused size request there is no second call: status stays QLN_ERROR, size 0 and
    // table empty. A test that compares only the table therefore still fails, because an empty
    // table differs from the stored one.
    if (r.sizeStatus != QLN_OK)
        return r;
    r.size = length;
    // The filler makes bytes the query did not write show up as differences from the expected
    // table.
    r.table.assign(length, 0xEE);
    r.status = call(r.table.data(), &length);
    // length goes in as the buffer's capacity and must come back as the table's size, here the
    // same number. EXPECT is used because the function has to return a value, which the ASSERT
    // macros do not allow.
    EXPECT_EQ(length, r.size);
    return r;
}

// Gives the expected bytes from the fixture that also supplies the standard folder. For the csc
// tables, index 1 belongs to resolution 1 and index 2 to resolution 2.
Bytes stored(const std::string &source, int block, int index, const char *name)
{
    return fixture::standardTable(source, block, index, name);
}

// The base class supplies the prepared block and its handle. Tests that need a changed model work
// on a copy and pass handleOf(copy), so both variants can be queried side by side.
class TableQueries : public PreparedBlockTest
{
protected:
    // The block with capability 528 (economy mode) replaced, or removed for a negative value.
    Bytes withEconomyMode(int value, bool wide = false)
    {
        fixture::ModelDatabaseWriter db = fixture::standardModelDatabase6400();
        auto &items = db.capabilities.items;
        // The old entry goes first, so that the new value replaces it and is not a second entry
        // with the same number. With a negative value neither branch below runs and the capability
        // stays away.
        std::erase_if(items, [](const auto &item) { return item.id == 528; });
        // The wide form stores the same number as a 32-bit capability, to show that the width
        // counts as well as the value.
        if (value >= 0 && wide)
            db.capability32(528, static_cast<uint32_t>(value));
        else if (value >= 0)
            db.capability16(528, static_cast<uint16_t>(value));
        // Only this copy gets the new model database; the fixture's own block keeps economy mode
        // 2.
        Bytes b = block;
        replaceModelDatabase(b, db.bytes());
        return b;
    }

    // Reads medium member 42 from media database 1. If the read fails, the test is marked as
    // failed and the result is 0, which matches none of the modes the callers expect.
    uint32_t currentOptimizeMode(uint16_t position)
    {
        uint32_t mode = 0;
        EXPECT_TRUE(vazo3Get_MediumMember(getDB(handle(), 1), position, 42, nullptr, nullptr, &mode));
        return mode;
    }
};

} // namespace

// Each row holds a query and the stored table it must find. Since the tables differ by source,
// block, index and name, a wrongly derived name shows up as wrong bytes or as a refusal.
TEST_F(TableQueries, DeriveTheTableNamesOfEveryKindAndMode)
{
    const std::string med = fixture::standard::kMed6400a;
    // The returned Call runs after this lambda has ended, so id and q are captured by value;
    // references to the parameters would dangle by then.
    const auto csc = [&](uint16_t mode, uint16_t family, const QLN_QUALITY &q = kQuality11, DEF_QLN_MEDIAID id = kPlain) {
        return Call([=, this](void *buffer, uint32_t *length) {
            return QLN_TableCSC(handle(), mode, 1, family, &id, &q, buffer, length);
        });
    };
    using Query = QLN_Status (*)(DEF_QLN_HANDLE *, uint16_t, uint16_t, const DEF_QLN_MEDIAID *, const QLN_QUALITY *,
                                 void *, uint32_t *);
    // The four queries passed in here share one signature, so a single function pointer type
    // covers them. The csc query also takes a selector and a family, and needs its own lambda.
    const auto perMedium = [&](Query query, uint16_t database, uint16_t mode, DEF_QLN_MEDIAID id = kPlain) {
        return Call([=, this](void *buffer, uint32_t *length) { return query(handle(), database, mode, &id, &kQuality11, buffer, length); });
    };
    const QLN_QUALITY q12{1, 2};
    // The family picks the base name: 131 gives x_std, 128 x_srgb_per and 130 x_srgb_col. Mode 3
    // gives x_kkeep. Mode 2 adds _eco for csc when the model has economy mode 2, so family 130
    // becomes x_srgb_col_eco. Family 131 would need x_std_eco, and the query fails rather than
    // falling back to x_std.
    const struct {
        const char *name;
        Call call;
        Bytes table; // empty: no such table
    } cases[] = {
        {"csc, family 131", csc(1, 131), stored(med, 4, 1, "x_std")},
        {"csc, family 128", csc(1, 128), stored(med, 4, 1, "x_srgb_per")},
        {"csc, family 130", csc(1, 130), stored(med, 4, 1, "x_srgb_col")},
        {"csc, black keeping", csc(3, 131), stored(med, 4, 1, "x_kkeep")},
        {"csc, economy mode 2", csc(2, 130), stored(med, 4, 1, "x_srgb_col_eco")},
        {"csc, economy mode 2 of x_std: no x_std_eco", csc(2, 131), {}},
        {"csc, another resolution", csc(1, 131, q12), stored(med, 4, 2, "x_std")},
        {"csc, a user medium", csc(1, 131, kQuality11, kUser), stored("user 100", 4, 1, "x_std")},
        {"output gamma", perMedium(QLN_TableOutputGamma, 1, 1), stored(med, 5, 1, "x_std")},
        {"output gamma, economy mode 2 adds nothing", perMedium(QLN_TableOutputGamma, 1, 2), stored(med, 5, 1, "x_std")},
        {"output gamma, black keeping is for csc", perMedium(QLN_TableOutputGamma, 1, 3), stored(med, 5, 1, "x_std")},
        {"index data", perMedium(QLN_TableIndexData, 1, 1), stored(med, 6, 1, "x_std")},
        {"resolution conversion", perMedium(QLN_TableResConv, 1, 1), stored(med, 8, 1, "x_std")},
        {"error diffusion", perMedium(QLN_TableED, 1, 1), stored(med, 9, 1, "x_std")},
        {"database 2", perMedium(QLN_TableOutputGamma, 2, 1), stored(fixture::standard::kCip6400b, 5, 1, "x_std")},
        {"database 2, its user medium", perMedium(QLN_TableOutputGamma, 2, 1, mediaId(10, 0x0A0A)), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Reply r = twoCalls(c.call);
        // For a missing table the size request itself has to fail, so there are no bytes to
        // compare.
        if (c.table.empty()) {
            EXPECT_EQ(r.sizeStatus, QLN_ERROR);
            continue;
        }
        // A failure here ends the whole test, so the rows after it are not run; the trace names
        // the row.
        ASSERT_EQ(r.sizeStatus, QLN_OK);
        EXPECT_EQ(r.status, QLN_OK);
        EXPECT_EQ(r.table, c.table);
    }

    // A compressed table comes out decoded for its controller (type 2, four outputs).
    const Reply decoded = twoCalls(csc(1, 129));
    ASSERT_EQ(decoded.status, QLN_OK);
    // 16 + 32988 is 33004 bytes. The big-endian word at offset 24, eight bytes into the second
    // part, must repeat the 32988.
    EXPECT_EQ(decoded.size, 16u + 32988);
    EXPECT_EQ(fixture::readBE32(decoded.table, 16 + 8), 32988u);
}

// Capability 528 decides what mode 2 does to a name. The changed block has the value 1 and the
// fixture's own block has 2, so the results can be told apart.
TEST_F(TableQueries, EconomyModes)
{
    const std::string med = fixture::standard::kMed6400a;
    Bytes economy1 = withEconomyMode(1);
    // twoCalls runs the inner lambda at once, so capturing by reference is enough here, unlike in
    // the stored calls of the test above.
    const auto query = [&](Bytes &b, auto function, uint16_t mode) {
        return twoCalls([&](void *buffer, uint32_t *length) {
            return function(handleOf(b), 1, mode, &kPlain, &kQuality11, buffer, length);
        });
    };
    // With economy mode 1, mode 2 adds _eprn: x_std becomes x_std_eprn for output gamma, index
    // data and error diffusion.
    EXPECT_EQ(query(economy1, QLN_TableOutputGamma, 2).table, stored(med, 5, 1, "x_std_eprn"));
    EXPECT_EQ(query(economy1, QLN_TableIndexData, 2).table, stored(med, 6, 1, "x_std_eprn"));
    EXPECT_EQ(query(economy1, QLN_TableED, 2).table, stored(med, 9, 1, "x_std_eprn"));
    // Resolution conversion keeps the bare name even in mode 2, and so does output gamma in mode
    // 1.
    EXPECT_EQ(query(economy1, QLN_TableResConv, 2).table, stored(med, 8, 1, "x_std"));
    EXPECT_EQ(query(economy1, QLN_TableOutputGamma, 1).table, stored(med, 5, 1, "x_std"));
    const Reply csc = twoCalls([&](void *buffer, uint32_t *length) {
        return QLN_TableCSC(handleOf(economy1), 2, 1, 130, &kPlain, &kQuality11, buffer, length);
    });
    // The same mode 2 and family 130 give x_srgb_col_eco when the capability is 2; with 1 the csc
    // name gets no ending.
    EXPECT_EQ(csc.table, stored(med, 4, 1, "x_srgb_col"));

    uint16_t mode = 0;
    EXPECT_EQ(GetSupportedEcomode(handleOf(economy1), &mode), QLN_OK);
    EXPECT_EQ(mode, 1);
    // mode still holds 1 from the call before, so reading 2 proves that this call wrote it.
    EXPECT_EQ(GetSupportedEcomode(handle(), &mode), QLN_OK);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(GetSupportedEcomode(handle(), nullptr), QLN_ERR_NULL_ARGUMENT);

    // Without the capability, or with a wider one, a model has no per-medium tables.
    for (Bytes b : {withEconomyMode(-1), withEconomyMode(1, true)}) {
        // The loop asks only for a failure, as it covers both a missing and a wide capability; the
        // exact code for the missing one follows below.
        EXPECT_NE(GetSupportedEcomode(handleOf(b), &mode), QLN_OK);
        // Even mode 1 fails, although its name needs no economy ending: the capability is required
        // before a table is looked for.
        EXPECT_EQ(query(b, QLN_TableOutputGamma, 1).sizeStatus, QLN_ERROR);
    }
    Bytes without = withEconomyMode(-1);
    EXPECT_EQ(GetSupportedEcomode(handleOf(without), &mode), QLN_ERR_NO_DATA);
}

// The steps build on each other through the medium's current optimize mode, which goes from 4 to 1
// and back to 4. Their order must be kept.
TEST_F(TableQueries, OptimizeModesUsePrintMode4AndPutTheMediumBack)
{
    const std::string med = fixture::standard::kMed6400a;
    // Print mode 1 with resolution 4, a pair that the plain modes refuse for Plain Paper.
    const QLN_QUALITY q14{1, 4};
    const auto outputGamma = [&](uint16_t mode, const DEF_QLN_MEDIAID &id) {
        return twoCalls([&](void *buffer, uint32_t *length) {
            return QLN_TableOutputGamma(handle(), 1, mode, &id, &q14, buffer, length);
        });
    };
    // Plain Paper has resolution 4 only in print mode 4, which its optimize mode 1 offers.
    EXPECT_EQ(outputGamma(1, kPlain).sizeStatus, QLN_ERROR);
    // This is the starting point for the steps below, hence ASSERT. It is read after the refused
    // query, so it also shows that the refusal left the medium at optimize mode 4.
    ASSERT_EQ(currentOptimizeMode(1), 4u);

    // The library-wide mask is 2, which Plain Paper lacks: it stays at optimize mode 1.
    EXPECT_EQ(QLN_FilterOptimizeMode(handle(), 1, &kPlain, 2), QLN_ERROR);
    // Mode 4 derives the same name as mode 1, x_std, but succeeds at resolution 4 where mode 1 was
    // refused.
    EXPECT_EQ(outputGamma(4, kPlain).table, stored(med, 5, 1, "x_std"));
    EXPECT_EQ(currentOptimizeMode(1), 1u);

    // With the mask 4 it goes back to optimize mode 4.
    EXPECT_EQ(QLN_FilterOptimizeMode(handle(), 1, &kPlain, 4), QLN_OK);
    // Mode 5 is to mode 3 what mode 4 is to mode 1: family 131 gives x_kkeep again, now at
    // resolution 4.
    const Reply keep = twoCalls([&](void *buffer, uint32_t *length) {
        return QLN_TableCSC(handle(), 5, 1, 131, &kPlain, &q14, buffer, length);
    });
    EXPECT_EQ(keep.table, stored(med, 4, 1, "x_kkeep"));
    EXPECT_EQ(currentOptimizeMode(1), 4u);

    // Proof Paper has no optimize mode 1: no data, and the block is as it was.
    const Bytes before = block;
    EXPECT_EQ(outputGamma(4, kProof).sizeStatus, QLN_ERR_NO_DATA);
    // Comparing the whole block catches a change to any byte, not just to the current optimize
    // mode.
    EXPECT_EQ(block, before);
}

// length has two roles: it carries the buffer's capacity in and the table's size out, on success
// and when the buffer is too small.
TEST_F(TableQueries, TwoCallRule)
{
    const Bytes expected = stored(fixture::standard::kMed6400a, 5, 1, "x_std");
    uint32_t length = 0;
    ASSERT_EQ(QLN_TableOutputGamma(handle(), 1, 1, &kPlain, &kQuality11, nullptr, &length), QLN_OK);
    ASSERT_EQ(length, expected.size());

    // One byte short is the tightest case that must fail.
    Bytes small(expected.size() - 1, 0xEE);
    length = static_cast<uint32_t>(small.size());
    EXPECT_EQ(QLN_TableOutputGamma(handle(), 1, 1, &kPlain, &kQuality11, small.data(), &length), QLN_ERR_BUFFER_TOO_SMALL);
    // The needed size is reported even on failure, so a caller can allocate and try again.
    EXPECT_EQ(length, expected.size());
    // The refusal comes before any copying; the buffer keeps its filler.
    EXPECT_EQ(small, Bytes(small.size(), 0xEE));

    // With 10 spare bytes, length must come back as the table's size and not as the buffer's. Only
    // that many bytes are compared, and the spare ones are not looked at.
    Bytes large(expected.size() + 10, 0xEE);
    length = static_cast<uint32_t>(large.size());
    EXPECT_EQ(QLN_TableOutputGamma(handle(), 1, 1, &kPlain, &kQuality11, large.data(), &length), QLN_OK);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(Bytes(large.begin(), large.begin() + static_cast<std::ptrdiff_t>(length)), expected);

    // A compressed table too: its decoded size.
    length = 100;
    Bytes some(100);
    EXPECT_EQ(QLN_TableCSC(handle(), 1, 1, 129, &kPlain, &kQuality11, some.data(), &length), QLN_ERR_BUFFER_TOO_SMALL);
    // The reported size is that of the decoded table, 33004 bytes, so a caller need not know that
    // the stored one is compressed.
    EXPECT_EQ(length, 16u + 32988);
}

// Rows with two faults show which check comes first. Mode 9 with an unknown medium, for example,
// must give QLN_ERR_OUT_OF_RANGE and not QLN_ERR_NO_MEDIUM.
TEST_F(TableQueries, OrderOfTheChecks)
{
    // Without capability 528 a request fails with QLN_ERROR, which can be told from the
    // QLN_ERR_OUT_OF_RANGE of a bad family or mode.
    Bytes noEconomy = withEconomyMode(-1);
    uint32_t length = 0;
    const DEF_QLN_MEDIAID unknown = mediaId(77, 0x7777);
    const QLN_QUALITY unsupported{2, 8};
    // The queries run while the array is being built, and the loop only compares their results.
    // They can share length because no row passes a buffer and the size is not examined.
    const struct {
        const char *name;
        QLN_Status status;
        QLN_Status expected;
    } cases[] = {
        {"no handle", QLN_TableCSC(nullptr, 1, 1, 131, &kPlain, &kQuality11, nullptr, &length), QLN_ERR_NULL_ARGUMENT},
        {"no media ID", QLN_TableCSC(handle(), 1, 1, 131, nullptr, &kQuality11, nullptr, &length), QLN_ERR_NULL_ARGUMENT},
        {"no quality", QLN_TableED(handle(), 1, 1, &kPlain, nullptr, nullptr, &length), QLN_ERR_NULL_ARGUMENT},
        {"no length", QLN_TableED(handle(), 1, 1, &kPlain, &kQuality11, nullptr, nullptr), QLN_ERR_NULL_ARGUMENT},
        {"black keeping with family 128, before the economy mode",
         QLN_TableCSC(handleOf(noEconomy), 3, 1, 128, &kPlain, &kQuality11, nullptr, &length), QLN_ERR_OUT_OF_RANGE},
        {"economy mode before the family",
         QLN_TableCSC(handleOf(noEconomy), 1, 1, 127, &kPlain, &kQuality11, nullptr, &length), QLN_ERROR},
        {"family 127", QLN_TableCSC(handle(), 1, 1, 127, &kPlain, &kQuality11, nullptr, &length), QLN_ERR_OUT_OF_RANGE},
        {"selector 2", QLN_TableCSC(handle(), 1, 2, 131, &kPlain, &kQuality11, nullptr, &length), QLN_ERR_OUT_OF_RANGE},
        {"mode 0", QLN_TableIndexData(handle(), 1, 0, &kPlain, &kQuality11, nullptr, &length), QLN_ERR_OUT_OF_RANGE},
        {"mode 6", QLN_TableIndexData(handle(), 1, 6, &kPlain, &kQuality11, nullptr, &length), QLN_ERR_OUT_OF_RANGE},
        {"kind 7", QLN_TableCommon(handle(), 1, 1, 0, &kPlain, &kQuality11, nullptr, &length, 7, 0), QLN_ERR_OUT_OF_RANGE},
        {"database 3", QLN_TableED(handle(), 3, 1, &kPlain, &kQuality11, nullptr, &length), QLN_ERR_OUT_OF_RANGE},
        {"unknown medium", QLN_TableED(handle(), 1, 1, &unknown, &kQuality11, nullptr, &length), QLN_ERR_NO_MEDIUM},
        {"mode before medium", QLN_TableED(handle(), 1, 9, &unknown, &kQuality11, nullptr, &length), QLN_ERR_OUT_OF_RANGE},
        {"unsupported quality", QLN_TableED(handle(), 1, 1, &kPlain, &unsupported, nullptr, &length), QLN_ERROR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, c.expected);
    }

    // Family 128 in black-keeping mode is only refused for database 1.
    const Reply db2 = twoCalls([&](void *buffer, uint32_t *l) {
        return QLN_TableCommon(handle(), 2, 3, 128, &kPlain, &kQuality11, buffer, l, QLN_TABLE_CSC, 1);
    });
    // Mode 3 does not lead to x_kkeep here: family 128 keeps its own name, x_srgb_per.
    EXPECT_EQ(db2.table, stored(fixture::standard::kCip6400b, 4, 1, "x_srgb_per"));

    // A custom medium answers with the table of the medium it stands for.
    appendCustomMedia(block, {{0xFF10, "Mine", "Mine", "EN", 0x0101, 0, 0}});
    // The number must match the entry just appended. Appending changes the fixture's own block,
    // which is why this step comes after the others.
    const DEF_QLN_MEDIAID custom = mediaId(QLN_CUSTOM_MEDIA_TYPE, 0xFF10);
    const Reply viaCustom = twoCalls([&](void *buffer, uint32_t *l) {
        return QLN_TableOutputGamma(handle(), 1, 1, &custom, &kQuality11, buffer, l);
    });
    // This is the same table that kPlain gets in the same mode and quality.
    EXPECT_EQ(viaCustom.table, stored(fixture::standard::kMed6400a, 5, 1, "x_std"));
}

// The input gamma query takes a depth but no medium or quality. Depths 0 and 1 are valid, and 2 is
// the first one refused.
TEST_F(TableQueries, InputGamma)
{
    const auto gamma = [&](uint16_t depth) {
        return twoCalls([&](void *buffer, uint32_t *length) { return QLN_TableInputGamma(handle(), depth, buffer, length); });
    };
    EXPECT_EQ(gamma(0).table, stored(fixture::standard::kMed6400a, 14, 1, "x_08")) << "format 3.1 reads the MED file";
    const Reply tenBit = gamma(1);
    ASSERT_EQ(tenBit.status, QLN_OK);
    // 16 + 65760 makes 65776 bytes.
    EXPECT_EQ(tenBit.size, 16u + 65760) << "decoded for controller type 3";
    uint32_t length = 0;
    EXPECT_EQ(QLN_TableInputGamma(handle(), 2, nullptr, &length), QLN_ERR_OUT_OF_RANGE);
    EXPECT_EQ(QLN_TableInputGamma(handle(), 0, nullptr, nullptr), QLN_ERR_NULL_ARGUMENT);
    EXPECT_EQ(QLN_TableInputGamma(nullptr, 0, nullptr, &length), QLN_ERR_NULL_ARGUMENT);

    Bytes other = prepared(fixture::standard::kModel8300);
    length = 0;
    // For the other model only the status of the size request is tested, not the size or the
    // table.
    EXPECT_EQ(QLN_TableInputGamma(handleOf(other), 0, nullptr, &length), QLN_OK);
}

// The query takes a medium and a selector but no quality. Its tables come from the second media
// database, so a model with only one has none to give.
TEST_F(TableQueries, BiLevelEnlargement)
{
    const auto enlarge = [&](Bytes &b, const DEF_QLN_MEDIAID &id, uint16_t selector) {
        return twoCalls([&](void *buffer, uint32_t *length) {
            return QLN_TableBiLevelEnlarge(handleOf(b), &id, selector, buffer, length);
        });
    };
    // The order is that of the selector: 0 is x_4x4, 1 is x_2x2 and 2 is x_4x2.
    const char *names[] = {"x_4x4", "x_2x2", "x_4x2"};
    for (uint16_t selector = 0; selector < 3; ++selector) {
        SCOPED_TRACE(selector);
        // Print mode 1 and resolution 1 are the lowest the medium has; their csc1 table file.
        EXPECT_EQ(enlarge(block, kPlain, selector).table, stored(fixture::standard::kCip6400b, 3, 1, names[selector]));
    }
    // 3 is the first selector past the three names. The unknown medium below uses a valid
    // selector, so that its own error can appear.
    EXPECT_EQ(enlarge(block, kPlain, 3).sizeStatus, QLN_ERR_OUT_OF_RANGE);
    EXPECT_EQ(enlarge(block, mediaId(77, 1), 0).sizeStatus, QLN_ERR_NO_MEDIUM);
    uint32_t length = 0;
    EXPECT_EQ(QLN_TableBiLevelEnlarge(handle(), nullptr, 0, nullptr, &length), QLN_ERR_NULL_ARGUMENT);
    Bytes oneDatabase = prepared(fixture::standard::kModel8300);
    // The medium and selector are valid here, so the answer is QLN_ERR_NO_DATA and not one of the
    // argument errors.
    EXPECT_EQ(enlarge(oneDatabase, kPlain, 0).sizeStatus, QLN_ERR_NO_DATA);
}

TEST_F(TableQueries, DamagedTableFiles)
{
    // Media database 1's MED file with table files that are not table files, or whose tables are
    // broken chunks.
    fixture::ClipContent content = fixture::standardMediaDatabase6400a();
    // Block 5 holds the output gamma tables. These 300 bytes form no table file, so no name can be
    // looked up in them.
    content.tables[5] = {{fixture::tableBytes(5, 300), false}};
    fixture::Hbc2File broken;
    Bytes chunk = fixture::CscChunkWriter::write(fixture::standardChunk(4));
    // Half a chunk under the right name: the lookup of x_std succeeds and the damage shows only in
    // decoding.
    chunk.resize(chunk.size() / 2);
    broken.entries = {{"x_std", chunk}};
    // Block 6 holds the index data, so the two kinds of damage are reached through different
    // queries.
    content.tables[6] = {{fixture::Hbc2FileWriter::write(broken), true}};
    fixture::FileHeader header = fixture::standardHeader("3.1");
    header.groupId = fixture::standard::kGroupId6400;
    fixture::writeFile(folder.file(fixture::standard::kMed6400a),
                       fixture::ClipWriter::med(fixture::MedPreamble{}, header, content, {fixture::standardUserBlock6400a()}));
    // The model is prepared again after the MED file has been overwritten, so that this block is
    // built from the damaged file.
    Bytes b = prepared(fixture::standard::kModel6400);
    uint32_t length = 0;
    // Here the size request already fails, unlike for the broken chunk below.
    EXPECT_EQ(QLN_TableOutputGamma(handleOf(b), 1, 1, &kPlain, &kQuality11, nullptr, &length), QLN_ERROR);
    // A broken chunk has a size; only its decoding fails.
    const Reply chunkReply = twoCalls([&](void *buffer, uint32_t *l) {
        return QLN_TableIndexData(handleOf(b), 1, 1, &kPlain, &kQuality11, buffer, l);
    });
    EXPECT_EQ(chunkReply.sizeStatus, QLN_OK);
    EXPECT_EQ(chunkReply.status, QLN_ERROR);
    // Block 9 was left as it was: damage in one block must not stop queries on another.
    EXPECT_EQ(QLN_TableED(handleOf(b), 1, 1, &kPlain, &kQuality11, nullptr, &length), QLN_OK);
}
