#pragma once

#include <QSize>

#include <functional>
#include <vector>

// Reduces rows of 8-bit samples (1 to 4 channels a pixel) to a smaller
// size as they come, top to bottom: every output pixel is the mean of the
// input area it covers, partly covered input pixels weighed by the part
// they cover (a box filter, as an area-averaging resample). Holds two output
// rows, never the input: a picture can be reduced while it is decoded.
class MVXAreaReduction
{
public:
    // (output row, its number from 0).
    using RowBlock = std::function<void(const unsigned char *row, int y)>;

    // `to` no larger than `from` in either direction, neither empty.
    MVXAreaReduction(QSize from, QSize to, int channels);

    // Takes the next input row (from.width() pixels); hands on each output
    // row it completes. After the last input row every output row has gone.
    void addRow(const unsigned char *row, const RowBlock &block);

private:
    // How input pixel (or row) `i` of `from` falls on `to` output pixels:
    // onto `first` with `weight`, and onto first + 1 with the rest.
    struct Share
    {
        int first = 0;
        float weight = 0;
        float rest = 0;
    };
    static std::vector<Share> shares(int from, int to);
    void emitRow(const RowBlock &block);

    QSize _from;
    QSize _to;
    int _channels;
    std::vector<Share> _columns;
    std::vector<Share> _rows;
    std::vector<float> _reduced; // the input row reduced across
    std::vector<float> _current; // output row _y, partly summed
    std::vector<float> _next;    // output row _y + 1, partly summed
    std::vector<unsigned char> _out;
    int _inputRow = 0;
    int _y = 0;
};
