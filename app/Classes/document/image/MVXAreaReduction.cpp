/*
 * Shrinks a picture row by row with shares worked out in advance. The constructor computes how
 * each input column and row splits between at most two output ones; addRow() sums a row across
 * into _reduced, then down into _current and _next. A completed _current leaves through emitRow(),
 * and _next takes its place. Rows must come in order, because _inputRow picks their share.
 */
#include "MVXAreaReduction.h"

#include "platform/Assert.h"

#include <algorithm>

MVXAreaReduction::MVXAreaReduction(QSize from, QSize to, int channels)
    : _from(from), _to(to), _channels(channels), _columns(shares(from.width(), to.width())),
      _rows(shares(from.height(), to.height())), _reduced(size_t(to.width() * channels)),
      _current(_reduced.size()), _next(_reduced.size()), _out(_reduced.size())
{
    FOLVIO_ASSERT(!to.isEmpty() && to.width() <= from.width() && to.height() <= from.height(), return);
}

std::vector<MVXAreaReduction::Share> MVXAreaReduction::shares(int from, int to)
{
    // In output units an input pixel is to/from long: pixel i spans
    // [i·to, (i+1)·to) / from, output pixel j spans [j, j+1). Exact in integers.
    std::vector<Share> result(static_cast<size_t>(from));
    for (int i = 0; i < from; ++i) {
        const qint64 start = qint64(i) * to;
        const qint64 end = start + to;
        const int first = int(start / from);
        const qint64 boundary = qint64(first + 1) * from;
        const qint64 inFirst = std::min(end, boundary) - start;
        // Reducing 3 to 2, pixel 1 spans 2 to 4 in thirds and the boundary lies at 3, so outputs 0
        // and 1 get 1/3 each. The shares landing on one output pixel add up to 1, which makes the
        // sum a mean.
        result[size_t(i)] = {first, float(inFirst) / float(from), float(end - start - inFirst) / float(from)};
    }
    return result;
}

void MVXAreaReduction::addRow(const unsigned char *row, const RowBlock &block)
{
    // Rows beyond the input height are ignored, which keeps the index into _rows in range.
    if (_inputRow >= _from.height())
        return;
    std::fill(_reduced.begin(), _reduced.end(), 0.0f);
    const int channels = _channels;
    const int lastColumn = _to.width() - 1;
    for (int x = 0; x < _from.width(); ++x) {
        const Share &share = _columns[size_t(x)];
        float *first = _reduced.data() + share.first * channels;
        const unsigned char *pixel = row + x * channels;
        for (int c = 0; c < channels; ++c)
            first[c] += share.weight * float(pixel[c]);
        if (share.rest > 0 && share.first < lastColumn)
            for (int c = 0; c < channels; ++c)
                first[channels + c] += share.rest * float(pixel[c]);
    }
    const Share &share = _rows[size_t(_inputRow++)];
    // This row starts in the next output row, so _current is complete. As the output is never
    // taller than the input, one step down is enough.
    if (share.first > _y) {
        emitRow(block);
        std::swap(_current, _next);
        std::fill(_next.begin(), _next.end(), 0.0f);
        ++_y;
    }
    for (size_t i = 0; i < _reduced.size(); ++i)
        _current[i] += share.weight * _reduced[i];
    if (share.rest > 0)
        for (size_t i = 0; i < _reduced.size(); ++i)
            _next[i] += share.rest * _reduced[i];
    // No later row will push out the last output row, so it is emitted here.
    if (_inputRow == _from.height() && _y < _to.height()) {
        emitRow(block);
        ++_y;
    }
}

void MVXAreaReduction::emitRow(const RowBlock &block)
{
    // Adding 0.5 makes the truncating cast round to nearest; the clamp catches float sums slightly
    // past 255.
    for (size_t i = 0; i < _current.size(); ++i)
        _out[i] = static_cast<unsigned char>(std::clamp(_current[i] + 0.5f, 0.0f, 255.0f));
    // The next emitted row overwrites this buffer, so a receiver that keeps the row must copy it.
    block(_out.data(), _y);
}
