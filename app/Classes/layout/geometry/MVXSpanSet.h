#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// One stretch of a line, from `start` to `end` (start <= end).
struct MVXSpan
{
    double start = 0.0;
    double end = 0.0;

    friend bool operator==(const MVXSpan &, const MVXSpan &) = default;
};

// A set of spans kept merged: disjoint and in ascending order. Spans that only
// touch (one starts where the previous ends) stay separate. Used to find the
// gaps between groups of cells along a roll page.
class MVXSpanSet
{
public:
    // An empty set.
    MVXSpanSet() = default;
    // A set holding `span`; empty when the span has no length.
    explicit MVXSpanSet(const MVXSpan &span);

    qsizetype length() const { return qsizetype(_spans.size()); }
    // The first span's start and the last span's end; 0 when empty.
    double minimumValue() const;
    double maximumValue() const;

    // Index of the last span that starts at or before `x`; none when every
    // span starts after it.
    std::optional<qsizetype> indexOfSpanLessThanOrEqualTo(double x) const;
    // Stores `span` at `index` (0 ... length()), moving later spans up,
    // without merging: the caller keeps the order.
    void insertSpanAtIndex(const MVXSpan &span, qsizetype index);
    // Adds `span`, merging it with every span it overlaps.
    void addSpan(const MVXSpan &span);

    using Visitor = std::function<void(double start, double end, bool &stop)>;
    // Calls `visitor` for each span in ascending order until it sets `stop`.
    void enumerateSpansUsingBlock(const Visitor &visitor) const;

private:
    std::vector<MVXSpan> _spans;
};
