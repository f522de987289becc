#pragma once

#include "QuillonTestSupport.h"

#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quillon::test {

// A test on the standard model folder with one model's block prepared the way
// the application prepares it: create, restrict database 1 to optimize mode 4,
// initialise.
class PreparedBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture::writeStandardModelFolder(folder.path());
        block = prepared(fixture::standard::kModel6400);
    }

    std::vector<uint8_t> prepared(const char *model)
    {
        std::vector<uint8_t> b = createBlock(folder.path(), model);
        EXPECT_FALSE(b.empty());
        uint16_t count = 0;
        EXPECT_EQ(QLN_DBFilterOptimizeMode(handleOf(b), 1, 4, &count), QLN_OK);
        EXPECT_EQ(QLN_Init(handleOf(b)), QLN_OK);
        return b;
    }
    DEF_QLN_HANDLE *handle() { return handleOf(block); }

    TempFolder folder;
    std::vector<uint8_t> block;
};

} // namespace quillon::test
