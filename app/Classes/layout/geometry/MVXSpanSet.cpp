/*
 * Keeps stretches of a line as a sorted vector of disjoint spans. Adding a span looks up the last
 * one starting at or before it, stretches that span or inserts a new one beside it, then swallows
 * the followers it now overlaps. The extremes and the lookup read the vector directly and so rely
 * on that order, which a direct insert at an index leaves to its caller.
 */
#include "MVXSpanSet.h"

#include "platform/Assert.h"

#include <algorithm>

MVXSpanSet::MVXSpanSet(const MVXSpan &span)
{
    if (span.start != span.end)
        _spans.push_back(span);
}

double MVXSpanSet::minimumValue() const
{
    return _spans.empty() ? 0.0 : _spans.front().start;
}

double MVXSpanSet::maximumValue() const
{
    return _spans.empty() ? 0.0 : _spans.back().end;
}

std::optional<qsizetype> MVXSpanSet::indexOfSpanLessThanOrEqualTo(double x) const
{
    // Searches from the back, so the first hit is the last span starting at or before `x`.
    for (qsizetype i = length() - 1; i >= 0; --i) {
        if (_spans[size_t(i)].start <= x)
            return i;
    }
    return std::nullopt;
}

void MVXSpanSet::insertSpanAtIndex(const MVXSpan &span, qsizetype index)
{
    FOLVIO_ASSERT(index >= 0 && index <= length(), return);
    _spans.insert(_spans.begin() + index, span);
}

void MVXSpanSet::addSpan(const MVXSpan &span)
{
    // Also refuses NaN, which would break the ordering for good.
    FOLVIO_ASSERT(span.start <= span.end, return);

    qsizetype current;
    if (const auto found = indexOfSpanLessThanOrEqualTo(span.start); !found) {
        current = 0;
        insertSpanAtIndex(span, current);
    } else if (MVXSpan &before = _spans[size_t(*found)]; before.end >= span.end) {
        return;
    } else if (before.end > span.start) {
        current = *found;
        before.end = span.end;
    } else {
        current = *found + 1;
        insertSpanAtIndex(span, current);
    }

    // With 0-10, 20-30 and 40-50 stored, adding 5-45 stretches the first span to 45; this loop
    // then takes in both followers and ends at 0-50. The strict comparison keeps touching spans
    // apart.
    const auto merged = _spans.begin() + current;
    auto next = merged + 1;
    while (next != _spans.end() && next->start < merged->end) {
        merged->end = std::max(merged->end, next->end);
        ++next;
    }
    _spans.erase(merged + 1, next);
}

void MVXSpanSet::enumerateSpansUsingBlock(const Visitor &visitor) const
{
    bool stop = false;
    // By index and by value: the visitor may add spans to this very set.
    for (size_t i = 0; i < _spans.size(); ++i) {
        const MVXSpan span = _spans[i];
        visitor(span.start, span.end, stop);
        if (stop)
            return;
    }
}
