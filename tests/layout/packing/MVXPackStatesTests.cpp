#include "layout/packing/MVXPackStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using Taken = std::vector<qint32>;

// A grouped list whose class c has items[c] items, every class its own size.
MVXSizeClasses classesOfCounts(const std::vector<qint32> &items)
{
    QList<MVXBinItem> list;
    for (size_t c = 0; c < items.size(); ++c) {
        for (qint32 i = 0; i < items[c]; ++i)
            list.append(MVXBinItem(QRectF(0, 0, 10.0 + double(c), 20.0)));
    }
    MVXSizeClasses classes;
    classes.assign(list);
    return classes;
}

// Counts that dwell on what packed lanes get wrong: nothing, all, one short
// of all, and the top bit of a lane set or not.
Taken someTaken(const std::vector<qint32> &items, std::mt19937 &random)
{
    Taken taken;
    for (const qint32 count : items) {
        switch (random() % 4) {
        case 0: taken.push_back(0); break;
        case 1: taken.push_back(count); break;
        case 2: taken.push_back(count - 1); break;
        default: taken.push_back(qint32(random() % quint32(count + 1))); break;
        }
    }
    return taken;
}

std::set<size_t> usedUpClasses(const std::vector<qint32> &items, const Taken &taken)
{
    std::set<size_t> used;
    for (size_t c = 0; c < items.size(); ++c) {
        if (taken[c] == items[c])
            used.insert(c);
    }
    return used;
}

double areaLeft(const MVXSizeClasses &classes, const std::vector<qint32> &items, const Taken &taken)
{
    double area = 0.0;
    for (size_t c = 0; c < items.size(); ++c)
        area += double(items[c] - taken[c]) * classes.size(qsizetype(c)).width() * classes.size(qsizetype(c)).height();
    return area;
}

} // namespace

// Lanes one bit wide, lanes that fill a word to its end, lanes that leave a
// word to start the next, and wide ones: whatever the packing, states answer
// as the plain counts do, and only states with the same classes used up
// share a key.
TEST(PackStates, StatesAnswerAsTheirCounts)
{
    const std::vector<std::vector<qint32>> lists = {
        {1, 1, 1, 1},
        {3, 4, 7, 8, 1, 255, 256, 2},
        {70000, 1, 40000, 5, 1000, 2},
        std::vector<qint32>(30, 31), // 5-bit lanes: 12 to a word, and 4 bits left over
        std::vector<qint32>(70, 1),  // one-bit lanes over two words
    };
    std::mt19937 random(79);
    for (const std::vector<qint32> &items : lists) {
        SCOPED_TRACE(testing::Message() << items.size() << " classes, the first of " << items.front() << " items");
        const MVXSizeClasses classes = classesOfCounts(items);
        MVXPackStates states(classes);
        std::vector<Taken> met;
        std::vector<std::vector<quint64>> keys;
        for (int round = 0; round < 60; ++round) {
            const Taken taken = someTaken(items, random);
            const qint32 state = states.find(taken);
            if (state == qint32(met.size())) {
                met.push_back(taken);
                keys.emplace_back();
                states.usedUp(state, keys.back());
            }
            ASSERT_EQ(met[size_t(state)], taken) << "a state found for other counts";
            Taken decoded;
            states.decode(state, decoded);
            EXPECT_EQ(decoded, taken);
            for (size_t c = 0; c < items.size(); ++c)
                EXPECT_EQ(states.countOf(state, qsizetype(c)), taken[c]);
            EXPECT_EQ(states.isDone(state), taken == items);
            EXPECT_NEAR(states.areaLeft(state), areaLeft(classes, items, taken), 1e-6);
        }
        for (size_t a = 0; a < met.size(); ++a) {
            for (size_t b = 0; b < met.size(); ++b)
                EXPECT_EQ(keys[a] == keys[b], usedUpClasses(items, met[a]) == usedUpClasses(items, met[b]))
                    << "states " << a << " and " << b;
        }
    }
}

// Adding a page's takings, once or a number of times over, reaches the state
// those counts make, up to every item of a class, and nothing else moves.
TEST(PackStates, TakingsLeadToTheStateOfTheSums)
{
    const std::vector<qint32> items = {1, 9, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 300, 4};
    const MVXSizeClasses classes = classesOfCounts(items);
    MVXPackStates states(classes);
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Taken taken = someTaken(items, random);
        const qint32 from = states.find(taken);
        std::vector<MVXPackStates::Taking> takings;
        qint64 times = 1 + qint64(random() % 3);
        for (size_t c = 0; c < items.size(); ++c) {
            const qint32 room = items[c] - taken[c];
            if (room >= times && random() % 2)
                takings.push_back({qint32(c), qint32(1 + random() % quint32(room / times)), false});
        }
        Taken sum = taken;
        for (const MVXPackStates::Taking &taking : takings)
            sum[size_t(taking.sizeClass)] += qint32(times * taking.count);
        const qint32 to = states.after(from, takings, times);
        EXPECT_EQ(to, states.find(sum));
        Taken decoded;
        states.decode(to, decoded);
        EXPECT_EQ(decoded, sum);
        EXPECT_EQ(states.isDone(to), sum == items);
        EXPECT_NEAR(states.areaLeft(to), areaLeft(classes, items, sum), 1e-6);
    }
}

// Forgetting keeps exactly the states at or beyond the frontier in every
// class, in their order, and finds them again under their new numbers.
TEST(PackStates, ForgettingKeepsTheStatesAtOrBeyondTheFrontier)
{
    const std::vector<qint32> items = {2, 5, 1, 16, 15, 255, 3, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 1};
    const MVXSizeClasses classes = classesOfCounts(items);
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        MVXPackStates states(classes);
        std::vector<Taken> met;
        for (int i = 0; i < 80; ++i) {
            const Taken taken = someTaken(items, random);
            if (states.find(taken) == qint32(met.size()))
                met.push_back(taken);
        }
        // A frontier at one of the states, lowered in some classes, so that
        // states beyond it exist; counts equal to it stay.
        Taken frontier = met[random() % met.size()];
        for (qint32 &count : frontier)
            count = random() % 2 ? count : qint32(random() % quint32(count + 1));

        const std::vector<qint32> newIds = states.forgetBehind(frontier);
        ASSERT_EQ(newIds.size(), met.size());
        qint32 kept = 0;
        for (size_t s = 0; s < met.size(); ++s) {
            const bool ahead = std::ranges::equal(met[s], frontier, std::ranges::greater_equal());
            EXPECT_EQ(newIds[s], ahead ? kept : -1) << "state " << s;
            if (ahead)
                ++kept;
        }
        EXPECT_EQ(states.size(), kept);
        for (size_t s = 0; s < met.size(); ++s) {
            if (newIds[s] >= 0) {
                EXPECT_EQ(states.find(met[s]), newIds[s]);
            }
        }
        EXPECT_EQ(states.size(), kept) << "a kept state was not found again";
    }
}
