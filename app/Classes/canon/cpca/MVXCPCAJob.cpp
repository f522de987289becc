/*
 * Builds a CPCA print job as a byte stream: header, data packets, trailer. Setters fill one
 * attribute record, which startJob completes and encodes as the header before it starts the inner
 * GARO job. That job hands its output back through sendChunk, which wraps it into packets, and
 * header, packets and trailer alike pass through output. There the accepted bytes are counted for
 * the trailer and the first refusal is kept in _failure, which blocks what follows. The record
 * must stay open until the inner job is gone.
 */
#include "MVXCPCAJob.h"

#include "canon/MVXCanonBuildSettings.h"
#include "canon/MVXCanonLog.h"
#include "canon/cpca/MVXCanonJobMedia.h"
#include "canon/cpca/MVXCanonJobPrinter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const QString cpcaDomain = QStringLiteral("folvio.cpca");

// A data packet: the encoder's 21-byte head and at most 65533 bytes of a chunk.
constexpr uint32_t packetCapacity = 65554;
// The encoder refuses names of more than 32 bytes.
constexpr qsizetype maxNameBytes = 32;
// Custom lengths under 203.3 mm are sent as 203.2 mm, the shortest the printers take.
constexpr uint32_t shortestLengthTenths = 2032;
constexpr uint16_t customSizeID = 19;
constexpr int32_t unknownRollWidth = 65534;

// Roll widths in millimetres by index: 1 to 16 are 8 to 60 inches, 17 on metric widths.
constexpr std::array<double, 27> rollWidthsMm{0,      203.2,  254.0,  355.6,  406.4,  431.8, 508.0,
                                              609.6,  762.0,  914.4,  1066.8, 1092.2, 1117.6, 1270.0,
                                              1371.6, 1498.6, 1524.0, 841,    594,    420,    297,
                                              1030,   728,    515,    257,    300,    329};

// A media setting's single bit and the CPCA code it stands for; another value keeps the encoder's default.
using CodeMap = std::initializer_list<std::pair<quint64, int16_t>>;

// Compares for equality and does not test bits: with the cutting table, 4 gives 21, while 0 or 6
// matches nothing and leaves the field as it was.
void mapSetting(quint64 value, CodeMap codes, int16_t &field)
{
    for (const auto &[bit, code] : codes) {
        if (bit == value) {
            field = code;
            return;
        }
    }
}

// The name as big-endian UTF-16 of at most 32 bytes: whole units, never half a surrogate pair.
QByteArray unicodeName(const QString &name)
{
    const std::optional<QByteArray> converted = MVXCPCAJob::convertToUnicode(name);
    if (!converted)
        return {};
    // Clearing the lowest bit keeps whole 2-byte units. If the unit that ends at byte 32 is a high
    // surrogate (first byte D8 to DB), its partner was cut off, so it goes too and 30 bytes
    // remain.
    qsizetype length = std::min(converted->size(), maxNameBytes) & ~qsizetype(1);
    if (length >= 2) {
        const auto lastHigh = static_cast<uint8_t>(converted->at(length - 2));
        if (lastHigh >= 0xD8 && lastHigh <= 0xDB)
            length -= 2;
    }
    return converted->left(length);
}

// The name as ASCII of at most 32 characters; a character outside printable ASCII becomes '?'.
QByteArray asciiName(const QString &name)
{
    QByteArray ascii;
    // Going by code points gives a character outside the basic plane one '?', where UTF-16 units
    // would give two.
    for (const char32_t c : name.toUcs4()) {
        if (ascii.size() == maxNameBytes)
            break;
        ascii += c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    return ascii;
}

template<size_t N>
void storeName(char (&field)[N], const QByteArray &bytes)
{
    // Clearing first removes a longer earlier name, and copying at most N - 1 bytes keeps the last
    // byte zero as terminator.
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), std::min(size_t(bytes.size()), N - 1));
}

} // namespace

std::unique_ptr<MVXCPCAJob> MVXCPCAJob::create(OutputBlock block)
{
    std::unique_ptr<MVXCPCAJob> job(new MVXCPCAJob(std::move(block)));
    if (const uint16_t status = CPCA_OpenM2(&job->_attributes); status != CPCA_OK) {
        qCWarning(lcCanon, "CPCA Open error=%d", status);
        return nullptr;
    }
    // Set only after a successful open, so the destructor does not close a record that never
    // opened.
    job->_open = true;
    attributesM2 &a = job->_attributes;
    a.JobCreatorID = static_cast<int32_t>(MVXCanonBuildSettings::jobCreatorID());
    a.MdType.Orientation = 1;
    a.QualityOptimizedLevel = 2;
    a.MediumCuttingType = 1;
    a.HeadOneWayPrint = 1;
    a.SetJobImpressions = 2;
    a.JobImpressions2 = 1;
    a.JobCopies = 1;
    a.JobTimeOnClient.JobTime = 1;
    return job;
}

MVXCPCAJob::MVXCPCAJob(OutputBlock block) : _block(std::move(block)) {}

MVXCPCAJob::~MVXCPCAJob()
{
    // The inner job's callback holds this object and encodes with _attributes, so it must go
    // before the record is closed.
    _garo.reset();
    if (_open) {
        if (const uint16_t status = CPCA_CloseM2(&_attributes); status != CPCA_OK)
            qCWarning(lcCanon, "CPCA Close error=%d", status);
    }
}

void MVXCPCAJob::setPrinterHandle(const MVXCanonJobPrinter &printer, const QLocale &locale)
{
    _attributes.JobOutputMachineID = printer.machineID();
    _attributes.JobGroupID = printer.groupID();
    _attributes.JobStartExecutionMode = 1;
    if (printer.hasHDD()) {
        _attributes.COL.Mode = 3;
        _attributes.COL.Count = 1;
        _attributes.COL.Number = 0;
        _attributes.JobStartMode = 4;
    } else {
        _attributes.COL.Count = 0;
        // Without a hard disk this overwrites a count given earlier to setNumberOfCopies; one set
        // afterwards stays.
        _attributes.JobCopies = 1;
    }
    _supportsUniqueMediaType = printer.supportsUniqueMediaType();
    _panelSupportsUnicodeLanguage = printer.panelSupportsLanguageUnicode(locale, true);
    // The same flag later picks unicodeName or asciiName in validateAttributes, so the declared
    // character code and the name bytes must change together.
    if (_panelSupportsUnicodeLanguage) {
        _attributes.CharacterCode = CPCA_CHARACTER_CODE_UTF16BE;
        _attributes.CharacterCode2 = CPCA_CHARACTER_CODE_UTF16BE;
    } else {
        const bool japanese = QLocale::languageToCode(locale.language()).toUpper() == QLatin1String("JA");
        _attributes.CharacterCode = japanese ? 17 : 4;
        _attributes.CharacterCode2 = 3;
    }
}

void MVXCPCAJob::setCustomMediaSize(const QSizeF &sizeMm)
{
    // Tenths of a millimetre, with the rest cut off: 594.27 mm becomes 5942. Only the height has a
    // minimum, so 150 mm gives 1500 and is raised to 2032.
    _attributes.MdType.Width = static_cast<uint32_t>(sizeMm.width() * 10.0);
    _attributes.MdType.Height = std::max(static_cast<uint32_t>(sizeMm.height() * 10.0), shortestLengthTenths);
    _attributes.MdType.Size = customSizeID;
}

void MVXCPCAJob::setInputResolutionQualityResolution(const QSizeF &dpi, const MVXQualityResolution &quality)
{
    _inputResolution = dpi;
    _qualityResolution = quality;
    // A print mode other than 1, 2 or 4 leaves Quality as it stands, including a code from an
    // earlier call.
    mapSetting(quality.printMode, {{4, 3}, {2, 2}, {1, 1}}, _attributes.Quality);
}

void MVXCPCAJob::setBorderlessRollWidth(double widthMm)
{
    _attributes.BorderlessPrint = 2;
    // Set before the search so that a width without a match keeps it: 914.4 mm finds index 9, 610
    // mm finds none. The tolerance only absorbs floating-point noise.
    _attributes.RollWidth = unknownRollWidth;
    for (size_t i = 0; i < rollWidthsMm.size(); ++i) {
        if (std::abs(widthMm - rollWidthsMm[i]) <= 0.0001) {
            _attributes.RollWidth = static_cast<int32_t>(i);
            return;
        }
    }
}

void MVXCPCAJob::validateAttributes()
{
    if (_printMedia) {
        const QByteArray id = _printMedia->mediaID();
        // 20 bytes are the two 16-bit numbers and the 16 extended bytes. A shorter or empty record
        // leaves the media type fields untouched instead of being read past its end.
        if (id.size() >= 20) {
            uint16_t type = 0;
            uint16_t number = 0;
            std::memcpy(&type, id.constData(), 2);
            std::memcpy(&number, id.constData() + 2, 2);
            _attributes.MdType.Type = static_cast<int16_t>(type);
            // The printer gets either the extended bytes or the media number, depending on what
            // setPrinterHandle learned about it.
            if (_supportsUniqueMediaType)
                std::memcpy(_attributes.UniqueMediaType, id.constData() + 4, sizeof _attributes.UniqueMediaType);
            else
                _attributes.MediumTypeEx = number;
        }
        mapSetting(_printMedia->pageDryingTime(), {{2, 3}, {4, 33}, {8, 4}, {16, 34}, {32, 6}, {64, 7}, {128, 8}, {256, 9}},
                   _attributes.PageInkDryingTime);
        mapSetting(_printMedia->dryingTime(), {{2, 3}, {4, 10}, {8, 11}, {16, 12}, {32, 13}, {64, 14}},
                   _attributes.BandInkDryingTime);
        mapSetting(_printMedia->rollPaperMargin(), {{2, 35}, {4, 15}, {8, 17}}, _attributes.RollMediaTopBlank);
        mapSetting(_printMedia->cuttingAdjustment(), {{2, 27}, {4, 21}, {8, 32}}, _attributes.CuttingSpeed);
    }
    // Names are cut to what the encoder takes, so a long document name never fails the print.
    const auto name = _panelSupportsUnicodeLanguage ? unicodeName : asciiName;
    const QByteArray jobName = name(_jobName);
    storeName(_attributes.JobName, jobName);
    storeName(_attributes.PanelMessage, jobName);
    storeName(_attributes.JobOwner, name(_jobOwner));
}

std::optional<QByteArray> MVXCPCAJob::convertToUnicode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    int32_t length = 0;
    // Code page 1: the system's text encoding, UTF-8.
    uint16_t status = CPCA_ConvertToUnicode(1, utf8.constData(), nullptr, &length);
    if ((status != CPCA_OK && status != CPCA_ERR_BUFFER_TOO_SMALL) || length < 0)
        return std::nullopt;
    QByteArray buffer(length + 2, '\0');
    int32_t capacity = length + 2;
    status = CPCA_ConvertToUnicode(1, utf8.constData(), reinterpret_cast<uint8_t *>(buffer.data()), &capacity);
    if (status != CPCA_OK)
        return std::nullopt;
    buffer.resize(std::clamp<qsizetype>(capacity, 0, buffer.size()));
    return buffer;
}

std::optional<QByteArray> MVXCPCAJob::encode(bool trailer, platform::Error *error)
{
    const auto create = [this, trailer](uint8_t *buffer, uint32_t *length) {
        return trailer ? CPCA_CreateTrailerM2(&_attributes, buffer, length)
                       : CPCA_CreateHeaderM2(&_attributes, buffer, length);
    };
    // A provisional count for the sizing call; it is replaced once the trailer's own length is
    // known.
    if (trailer)
        _attributes.JobOctets = static_cast<uint32_t>(_theJobOctets);
    uint32_t length = 0;
    uint16_t status = create(nullptr, &length);
    QByteArray bytes;
    if (status == CPCA_ERR_BUFFER_TOO_SMALL) {
        // The trailer counts every byte of the job, itself included.
        if (trailer)
            _attributes.JobOctets = static_cast<uint32_t>(_theJobOctets + length);
        bytes = QByteArray(qsizetype(length), '\0');
        status = create(reinterpret_cast<uint8_t *>(bytes.data()), &length);
    }
    if (status != CPCA_OK) {
        const QString text = QString::fromLatin1(trailer ? "CreateTrailer error %1" : "CreateHeader error %1").arg(status);
        qCWarning(lcCanon, "%s", qUtf8Printable(text));
        if (error != nullptr)
            *error = platform::Error{cpcaDomain, status, text};
        return std::nullopt;
    }
    bytes.resize(qsizetype(length));
    return bytes;
}

std::optional<QByteArray> MVXCPCAJob::headerData(platform::Error *error)
{
    return encode(false, error);
}

std::optional<QByteArray> MVXCPCAJob::trailerData(platform::Error *error)
{
    return encode(true, error);
}

bool MVXCPCAJob::output(const QByteArray &bytes, platform::Error *error)
{
    // After a failure nothing more reaches the block; the caller gets the first error again.
    if (_failure) {
        if (error != nullptr)
            *error = *_failure;
        return false;
    }
    // Filled in beforehand, so a block that refuses without setting an error, or a missing block,
    // still yields a message.
    platform::Error refusal{cpcaDomain, -1, QStringLiteral("The printer data was refused")};
    if (_block && _block(reinterpret_cast<const uint8_t *>(bytes.constData()), uint64_t(bytes.size()), &refusal)) {
        // Only accepted bytes count, because the trailer reports this total.
        _theJobOctets += uint64_t(bytes.size());
        return true;
    }
    _failure = refusal;
    if (error != nullptr)
        *error = refusal;
    return false;
}

int32_t MVXCPCAJob::sendChunk(const uint8_t *bytes, uint64_t count, bool last)
{
    // The encoder counts the remaining bytes in 32 bits, so a larger chunk is rejected rather than
    // truncated.
    if (_failure || count > UINT32_MAX)
        return -1;
    const uint8_t *data = bytes;
    auto remaining = static_cast<uint32_t>(count);
    QByteArray packet(qsizetype(packetCapacity), '\0');
    for (;;) {
        // Reset for each packet, since the encoder replaces it with the packet's length. The call
        // also advances data and remaining; a full GARO chunk of 65534 bytes exceeds the 65533 one
        // packet holds, so it needs a second round.
        uint32_t length = packetCapacity;
        const uint16_t status = CPCA_CreateDataM2(&_attributes, &data, &remaining,
                                                  reinterpret_cast<uint8_t *>(packet.data()), &length, last ? 1 : 0);
        if (status != CPCA_OK && status != CPCA_MORE_DATA)
            return status;
        // Wraps the packet without copying it. The next round reuses the buffer, so the output
        // block must copy whatever it wants to keep after it returns.
        if (!output(QByteArray::fromRawData(packet.constData(), qsizetype(length)), _jobError))
            return -1;
        if (status == CPCA_OK)
            return 0;
    }
}

bool MVXCPCAJob::startJob(platform::Error *error)
{
    // Kept for sendChunk, which has no error parameter of its own; the caller's object must
    // therefore outlive the pages and endJob.
    _jobError = error;
    // Has to precede the header, which is encoded from the fields filled here.
    validateAttributes();
    const std::optional<QByteArray> header = headerData(error);
    if (!header)
        return false;
    if (!output(*header, error))
        return false;
    _garo = MVXGAROJob::create([this](const uint8_t *bytes, uint64_t count, bool last) { return sendChunk(bytes, count, last); },
                               _pageNames);
    if (!_garo) {
        _failure = platform::Error{cpcaDomain, -1, QStringLiteral("GAROLib create error.")};
        if (error != nullptr)
            *error = *_failure;
        return false;
    }
    _garo->setResolution(_inputResolution);
    _garo->setPageSize(_attributes.MdType);
    _garo->setMargins(_margins);
    if (_printMedia)
        _garo->setTablesForPrintMediaQualityResolution(*_printMedia, _qualityResolution);
    _garo->setSavePaper(true);
    return _garo->startData() == 0;
}

bool MVXCPCAJob::sendPage(MVXCanonBandSource &bands)
{
    if (_failure || !_garo)
        return false;
    // Read again for each page, so a length set by setCustomMediaSize between two cut segments
    // takes effect.
    _garo->setPageSize(_attributes.MdType);
    int32_t status = _garo->startPage();
    if (status == 0) {
        status = _garo->sendImageManualCutPositions(bands, _manualCuttingPositions);
        // The page is closed even when its image failed, and the earlier status wins over the one
        // from closing.
        const int32_t endStatus = _garo->endPage();
        if (status == 0)
            status = endStatus;
    }
    // A refusal recorded by output is the real cause, so the library's status does not replace it.
    if (status != 0 && !_failure)
        _failure = platform::Error{cpcaDomain, status, QStringLiteral("GARO page error=%1").arg(status)};
    return !_failure;
}

bool MVXCPCAJob::endJob(platform::Error *error)
{
    if (_garo) {
        // Must come before the trailer: whatever the library still writes here passes through
        // sendChunk and belongs in the byte count.
        const int32_t status = _garo->endData();
        _garo.reset();
        if (status != 0 && !_failure)
            _failure = platform::Error{cpcaDomain, status, QStringLiteral("EndGAROData error=%1").arg(status)};
    } else if (!_failure) {
        // Also reached when startJob gave up before the inner job existed without recording a
        // failure, as with a header that could not be encoded.
        _failure = platform::Error{cpcaDomain, -1, QStringLiteral("The job was not started")};
    }
    if (_failure) {
        if (error != nullptr)
            *error = *_failure;
        return false;
    }
    const std::optional<QByteArray> trailer = trailerData(error);
    return trailer && output(*trailer, error);
}
