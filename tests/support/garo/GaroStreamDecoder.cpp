/*
 * Turns a printer stream into a command list and then into raster images, in two passes over one
 * shared GaroStream. The reader splits the bytes into escape sequences, attaches the data that
 * some of them announce and collects the text header. The replay then walks the finished command
 * list, keeping the current configuration, method, plane and seed rows as it goes. Both passes
 * report through the stream's error string: the first message stays, and it ends the pass it came
 * from. The replay runs only if reading succeeded.
 */
#include "GaroStreamDecoder.h"

#include "GaroRowDecoding.h"

#include <cctype>

namespace garotest {

namespace {

constexpr uint8_t escape = 0x1B;

bool isDataCommand(const std::string &code)
{
    return code == "*vW" || code == "*bV" || code == "*bW" || code == "$bW";
}

// A cursor over the bytes: _at only moves forward and never passes the end, so the size minus _at
// can't wrap.
class Reader
{
public:
    Reader(std::span<const uint8_t> bytes, GaroStream &stream) : _bytes(bytes), _stream(stream) {}

    void run()
    {
        while (_at < _bytes.size() && _stream.ok()) {
            if (_bytes[_at] != escape)
                return fail("stray byte " + std::to_string(_bytes[_at]));
            escapeSequence();
            // Plain text may stand only after a %X sequence, such as ESC %-12345X; elsewhere a
            // byte outside a sequence is an error.
            if (_stream.ok() && !_stream.commands.empty() && _stream.commands.back().code == "%X")
                pjlHeader();
        }
    }

private:
    void fail(const std::string &message)
    {
        if (_stream.error.empty())
            _stream.error = message + " at byte " + std::to_string(_at);
    }

    void escapeSequence()
    {
        ++_at;
        if (_at >= _bytes.size())
            return fail("escape at the end");
        const uint8_t first = _bytes[_at++];
        // A character outside 0x21 to 0x2F ends the sequence at once, so ESC E becomes the command
        // "E".
        if (first < 0x21 || first > 0x2F) {
            _stream.commands.push_back(GaroCommand{std::string(1, char(first)), std::nullopt, false, {}});
            return;
        }
        std::string prefix(1, char(first));
        if (_at < _bytes.size() && _bytes[_at] >= 0x60 && _bytes[_at] <= 0x7E)
            prefix += char(_bytes[_at++]);
        // Sequences with the same prefix may be joined: ESC *b2m5W gives "*bM" with 2, then "*bW"
        // with 5 and its five data bytes. A lower-case terminator keeps the loop going, an
        // upper-case one ends it.
        while (true) {
            GaroCommand command;
            bool negative = false;
            if (_at < _bytes.size() && (_bytes[_at] == '+' || _bytes[_at] == '-')) {
                command.relative = _bytes[_at] == '+';
                negative = _bytes[_at] == '-';
                ++_at;
            }
            std::string digits;
            while (_at < _bytes.size() && std::isdigit(_bytes[_at]))
                digits += char(_bytes[_at++]);
            // Eighteen digits always fit in 64 bits; std::stoll throws on a value out of range.
            if (digits.size() > 18)
                return fail("number of " + std::to_string(digits.size()) + " digits");
            if (!digits.empty())
                command.value = (negative ? -1 : 1) * std::stoll(digits);
            if (_at >= _bytes.size())
                return fail("escape sequence without its terminator");
            const uint8_t terminator = _bytes[_at++];
            if (terminator < 0x40 || terminator > 0x7E)
                return fail("bad terminator " + std::to_string(terminator));
            command.code = prefix + char(std::toupper(terminator));
            if (isDataCommand(command.code)) {
                const int64_t length = command.value.value_or(0);
                // Compared with the bytes left rather than added to _at, so a huge length can't
                // overflow a sum. Without a number the length is 0.
                if (length < 0 || uint64_t(length) > _bytes.size() - _at)
                    return fail(command.code + " announces " + std::to_string(length) + " bytes that are not there");
                command.data.assign(_bytes.begin() + _at, _bytes.begin() + _at + length);
                _at += size_t(length);
            }
            _stream.commands.push_back(std::move(command));
            if (terminator < 0x60)
                return;
        }
    }

    // Text lines up to the next escape.
    void pjlHeader()
    {
        // The map starts afresh at each %X, even if no text follows, while pjlLines keeps growing.
        _stream.pjl.clear();
        std::string line;
        while (_at < _bytes.size() && _bytes[_at] != escape) {
            const char c = char(_bytes[_at++]);
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("@PJL", 0) != 0)
                return fail("header line without @PJL: " + line);
            _stream.pjlLines.push_back(line);
            const std::string set = "@PJL SET ";
            if (line.rfind(set, 0) == 0) {
                const std::string assignment = line.substr(set.size());
                const size_t equals = assignment.find('=');
                // Splits at the first '='; without one, find() gives npos, the whole text becomes
                // the name and the value stays empty.
                _stream.pjl[assignment.substr(0, equals)] =
                    equals == std::string::npos ? std::string() : assignment.substr(equals + 1);
            }
            line.clear();
        }
        if (!line.empty())
            fail("header line without newline: " + line);
    }

    std::span<const uint8_t> _bytes;
    GaroStream &_stream;
    size_t _at = 0;
};

// Replays the raster commands as the printer does.
class RasterReplay
{
public:
    RasterReplay(GaroStream &stream, size_t rowBytes) : _stream(stream), _rowBytes(rowBytes) {}

    void run()
    {
        for (const GaroCommand &command : _stream.commands) {
            if (!_stream.ok())
                return;
            apply(command);
        }
        if (_stream.ok() && _image)
            fail("raster image without its end");
    }

private:
    void fail(const std::string &message)
    {
        if (_stream.error.empty())
            _stream.error = message;
    }

    void apply(const GaroCommand &command)
    {
        const std::string &code = command.code;
        if (code == "*vW") {
            // Held until the next one; startImage copies it, so a later change leaves an open
            // image as it is.
            _configuration = command.data;
        } else if (code == "*rA") {
            startImage();
        } else if (code == "*bM") {
            // The method outlives rows and images. A missing number becomes -1, which planeRow
            // rejects.
            _method = int(command.value.value_or(-1));
        } else if (code == "*rC") {
            if (!_image)
                return fail("raster end without a raster start");
            if (_plane != 0)
                return fail("raster end inside a row");
            _stream.images.push_back(std::move(*_image));
            _image.reset();
        } else if (code == "*bY") {
            if (!_image || _plane != 0)
                return fail("row skip outside a raster row boundary");
            // Skipping also turns every seed white, so a delta row after the gap builds on white,
            // not on the last printed row.
            for (size_t plane = 0; plane < _seeds.size(); ++plane) {
                _seeds[plane].assign(_rowBytes, _image->white);
                _image->planes[plane].insert(_image->planes[plane].end(), size_t(command.value.value_or(0)),
                                             _seeds[plane]);
            }
        } else if (code == "*bV" || code == "*bW") {
            planeRow(command.data, code == "*bW");
        }
    }

    void startImage()
    {
        if (_image)
            return fail("raster start inside an image");
        if (_configuration.size() < 2)
            return fail("raster start without a configuration");
        _image.emplace();
        _image->configuration = _configuration;
        _image->planeCount = _configuration[1];
        // Gray and RGB formats (first byte 2) print 0xFF as white, ink formats 0x00.
        _image->white = _configuration[0] == 2 ? 0xFF : 0x00;
        _image->planes.assign(size_t(_image->planeCount), {});
        // Every plane starts from a white seed of full length, which a delta row needs because it
        // can't grow the row.
        _seeds.assign(size_t(_image->planeCount), std::vector<uint8_t>(_rowBytes, _image->white));
        _plane = 0;
    }

    void planeRow(const std::vector<uint8_t> &data, bool lastPlane)
    {
        if (!_image)
            return fail("row data outside a raster image");
        if (_plane >= size_t(_image->planeCount))
            return fail("more planes in a row than the configuration has");
        // A reference, so decoding replaces the plane's seed in place and the result is what the
        // next row of this plane builds on.
        std::vector<uint8_t> &row = _seeds[_plane];
        std::string error;
        switch (_method) {
        case 0:
            row = data;
            break;
        case 2:
            if (!packBitsDecode(data, row, error))
                return fail("method 2 row: " + error);
            break;
        case 3:
            if (!deltaRowDecode(data, row, error))
                return fail("method 3 row: " + error);
            break;
        default:
            return fail("row in unknown method " + std::to_string(_method));
        }
        // Methods 0 and 2 can yield other lengths. Padding restores the seed to exactly _rowBytes:
        // with 4 bytes and white 0xFF, AB CD becomes AB CD FF FF.
        if (row.size() > _rowBytes)
            return fail("row of " + std::to_string(row.size()) + " bytes, longer than " + std::to_string(_rowBytes));
        row.resize(_rowBytes, _image->white);
        _image->planes[_plane].push_back(row);
        _image->methods.push_back(_method);
        ++_plane;
        if (lastPlane) {
            // With three planes a row is V, V, W: a fourth transfer before the W fails above, a W
            // that comes early fails here.
            if (_plane != size_t(_image->planeCount))
                return fail("row with " + std::to_string(_plane) + " planes, configuration has "
                            + std::to_string(_image->planeCount));
            _plane = 0;
        }
    }

    GaroStream &_stream;
    const size_t _rowBytes;
    std::vector<uint8_t> _configuration;
    std::optional<GaroImage> _image;
    std::vector<std::vector<uint8_t>> _seeds;
    size_t _plane = 0;
    int _method = -1;
};

} // namespace

std::vector<std::string> GaroStream::codes() const
{
    std::vector<std::string> result;
    for (const GaroCommand &command : commands)
        result.push_back(command.code);
    return result;
}

GaroStream GaroStreamDecoder::decode(std::span<const uint8_t> stream, size_t rowBytes)
{
    GaroStream result;
    Reader(stream, result).run();
    if (result.ok())
        RasterReplay(result, rowBytes).run();
    return result;
}

} // namespace garotest
