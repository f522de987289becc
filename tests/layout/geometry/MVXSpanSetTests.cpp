/*
 * Checks how a set of number ranges stays sorted and merged while ranges are added, how it is
 * searched and walked, and what it refuses. The tests build a set with addSpan or
 * insertSpanAtIndex, then mostly read it back through spansOf, which rests on the set's own
 * enumeration; the stop flag of that enumeration has a test of its own.
 */
#include "layout/geometry/MVXSpanSet.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Leaves the stop flag alone and keeps the order of enumeration, so a comparison with the result
// checks the order of the spans as well as their ends.
std::vector<MVXSpan> spansOf(const MVXSpanSet &set)
{
    std::vector<MVXSpan> spans;
    set.enumerateSpansUsingBlock([&](double start, double end, bool &) { spans.push_back({start, end}); });
    return spans;
}

} // namespace

TEST(MVXSpanSet, AddSpanMergesOverlaps)
{
    // In "bridged", 5 to 25 overlaps both neighbours, so three spans collapse into 0 to 30. In
    // "gapThenTouching", 10 to 20 only meets their ends, which is no overlap, so three spans
    // remain.
    const struct
    {
        const char *name;
        std::vector<MVXSpan> added;
        std::vector<MVXSpan> result;
    } cases[] = {
        {"bridged", {{0, 10}, {20, 30}, {5, 25}}, {{0, 30}}},
        {"touchingStaySeparate", {{0, 10}, {10, 20}}, {{0, 10}, {10, 20}}},
        {"inside", {{0, 10}, {2, 4}}, {{0, 10}}},
        {"extendsFirstBackwards", {{0, 10}, {20, 30}, {-5, 1}}, {{-5, 10}, {20, 30}}},
        {"extendsEnd", {{0, 10}, {20, 30}, {25, 40}}, {{0, 10}, {20, 40}}},
        {"outOfOrder", {{50, 60}, {20, 30}, {0, 10}}, {{0, 10}, {20, 30}, {50, 60}}},
        {"swallowsSeveral", {{10, 12}, {14, 16}, {18, 20}, {30, 31}, {0, 19}}, {{0, 20}, {30, 31}}},
        {"sameStartLonger", {{0, 10}, {0, 15}}, {{0, 15}}},
        {"beforeAllReachingIntoNext", {{10, 20}, {30, 40}, {0, 35}}, {{0, 40}}},
        {"gapThenTouching", {{0, 10}, {20, 30}, {10, 20}}, {{0, 10}, {10, 20}, {20, 30}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MVXSpanSet set;
        for (const MVXSpan &span : c.added)
            set.addSpan(span);
        EXPECT_EQ(spansOf(set), c.result);
        // length() counts spans, not the distance they cover: "bridged" gives 1, not 30.
        EXPECT_EQ(set.length(), qsizetype(c.result.size()));
        EXPECT_EQ(set.minimumValue(), c.result.front().start);
        EXPECT_EQ(set.maximumValue(), c.result.back().end);
    }
}

TEST(MVXSpanSet, EmptySetAndSingleSpan)
{
    const MVXSpanSet empty;
    EXPECT_EQ(empty.minimumValue(), 0.0);
    EXPECT_EQ(empty.maximumValue(), 0.0);
    EXPECT_FALSE(empty.indexOfSpanLessThanOrEqualTo(1e9).has_value());
    int calls = 0;
    empty.enumerateSpansUsingBlock([&](double, double, bool &) { ++calls; });
    EXPECT_EQ(calls, 0);

    // A span without width adds nothing, so this set starts out empty.
    EXPECT_EQ(MVXSpanSet(MVXSpan{3, 3}).length(), 0);
    const MVXSpanSet one(MVXSpan{3, 8});
    EXPECT_EQ(spansOf(one), (std::vector<MVXSpan>{{3, 8}}));
}

TEST(MVXSpanSet, IndexOfSpanSearchesByStart)
{
    MVXSpanSet set;
    for (const MVXSpan &span : {MVXSpan{0, 10}, MVXSpan{20, 30}, MVXSpan{40, 50}})
        set.addSpan(span);
    EXPECT_FALSE(set.indexOfSpanLessThanOrEqualTo(-1).has_value());
    EXPECT_EQ(set.indexOfSpanLessThanOrEqualTo(0), 0);
    // 35 lies beyond the end of 20 to 30, yet index 1 is found, because only the starts are
    // compared.
    EXPECT_EQ(set.indexOfSpanLessThanOrEqualTo(35), 1);
    EXPECT_EQ(set.indexOfSpanLessThanOrEqualTo(40), 2);

    // Index 3 equals the number of spans, so this appends; the insertion at 0 then shifts the
    // others up.
    set.insertSpanAtIndex({60, 70}, 3);
    set.insertSpanAtIndex({-20, -10}, 0);
    EXPECT_EQ(spansOf(set), (std::vector<MVXSpan>{{-20, -10}, {0, 10}, {20, 30}, {40, 50}, {60, 70}}));
}

TEST(MVXSpanSet, StopFlagEndsEnumeration)
{
    MVXSpanSet set;
    set.addSpan({0, 1});
    set.addSpan({2, 3});
    set.addSpan({4, 5});
    std::vector<double> starts;
    set.enumerateSpansUsingBlock([&](double start, double, bool &stop) {
        starts.push_back(start);
        stop = true;
    });
    // The span during which stop is set has already been handed over, so one start is recorded.
    EXPECT_EQ(starts, std::vector<double>{0});
}

TEST(MVXSpanSet, BrokenCallsAreRefusedAndLogged)
{
    MVXSpanSet set(MVXSpan{0, 10});
    LogCapture log;
    set.addSpan({20, 15});
    set.addSpan({NAN, 5});
    set.insertSpanAtIndex({30, 40}, 5);
    set.insertSpanAtIndex({30, 40}, -1);
    EXPECT_EQ(spansOf(set), (std::vector<MVXSpan>{{0, 10}}));
    // One message for each call: reversed ends, a NaN start, an index beyond the length of 1 and a
    // negative index.
    EXPECT_EQ(log.count("Invalid parameter not satisfying"), 4);
}
