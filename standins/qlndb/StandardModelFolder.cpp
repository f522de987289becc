/*
 * Describes the files of a model folder as in-memory content and writes them out. Small helpers
 * make slots, halftone records and tables; standardMedium() assembles a complete medium, which the
 * database functions alter where needed and place in a ClipContent. writeStandardModelFolder()
 * passes each description with its header to ClipWriter, or takes the bytes of a model database,
 * and saves the result. Table numbers in the halftone records refer to positions in the table
 * lists, counted from 1, so the two must change together.
 */
#include "StandardModelFolder.h"

#include "ClipWriter.h"
#include "StandardTables.h"
#include "TextEncoding.h"

#include <fstream>
#include <stdexcept>

namespace quillon::fixture {

namespace {

// Positions of the names in Medium::strings, matching the order of kLanguages. They do not fit
// kUserLanguages, where the first two codes are swapped.
constexpr int kJA = 0, kEN = 1, kFR = 2, kDE = 4, kKO = 6;

std::array<std::string, 20> languages(const char *const (&codes)[20])
{
    std::array<std::string, 20> out;
    for (size_t i = 0; i < 20; ++i)
        out[i] = codes[i];
    return out;
}

// Each name is stored in the code page of its language; the English one goes in unconverted, so it
// should be plain ASCII. Strings of the other languages are left as they were.
void setNames(Medium &m, const char *japanese, const char *english, const char *french, const char *german,
              const char *korean)
{
    m.strings[kJA] = encodeText(japanese, "CP932");
    m.strings[kEN] = english;
    m.strings[kFR] = encodeText(french, "CP1252");
    m.strings[kDE] = encodeText(german, "CP1252");
    m.strings[kKO] = encodeText(korean, "CP949");
}

// One table number fills the resolution, ed and dither fields, so slots made here cannot name
// different tables for them.
ResolutionSlot slot(std::array<uint16_t, 6> params, uint16_t hint, uint16_t table)
{
    ResolutionSlot s;
    s.params = params;
    s.hint = hint;
    s.compression = 1;
    s.resolutionConvTable = table;
    s.edTable = table;
    s.ditherTable = table;
    s.hints = {0x30, 0x34, 0x38, 0x42, 0x46, 0x50, 0x54};
    return s;
}

// Only these two numbers vary between the records. A csc2Table of 2 needs a second table in block
// 4, which mainTables() provides.
HalftoneRecord halftone(uint16_t csc2Table, uint16_t outputIcc)
{
    HalftoneRecord h;
    h.halftones = 1 | 16;
    h.inputIcc = 1;
    h.outputIcc = outputIcc;
    h.csc1Table = 1;
    h.csc2Table = csc2Table;
    h.colours1 = 12;
    h.colours2 = 8;
    h.outputGammaTable = 1;
    h.indexTable = 1;
    h.headRankTable = 1;
    return h;
}

std::vector<Table> tables(std::initializer_list<std::pair<size_t, bool>> specs, uint32_t seed)
{
    std::vector<Table> out;
    // The seed goes up with each table so that tables of one block differ.
    for (const auto &[size, packed] : specs)
        out.push_back({tableBytes(seed++, size), packed});
    return out;
}

// Table files with the names the table queries ask for; packed[k] packs table k + 1.
std::vector<Table> tableFiles(const std::string &source, int block, std::initializer_list<bool> packed)
{
    std::vector<Table> out;
    // Counts from 1, as the table numbers in the media do, and ends up in the label inside the
    // table.
    int index = 1;
    for (bool p : packed)
        out.push_back({standardTableFile(source, block, index++), p});
    return out;
}

// Blocks 3 to 6, 8, 9 and 14 hold table files for the table queries; the others tables of
// pseudo-random bytes.
std::map<int, std::vector<Table>> mainTables(const std::string &source, uint32_t seed)
{
    // Adding the block number to the file's base seed keeps the contents apart: block 7 uses seed
    // 107 with base 100 and 207 with base 200. Two flags for block 4 mean two tables, the first
    // packed.
    return {{3, tableFiles(source, 3, {false})},
            {4, tableFiles(source, 4, {true, false})},
            {5, tableFiles(source, 5, {true})},
            {6, tableFiles(source, 6, {false})},
            {7, tables({{96, false}}, seed + 7)},
            {8, tableFiles(source, 8, {false})},
            {9, tableFiles(source, 9, {false})},
            {10, tables({{60, false}}, seed + 10)},
            {11, tables({{256, true}}, seed + 11)},
            {12, tables({{16, false}}, seed + 12)},
            {14, tableFiles(source, 14, {true})}};
}

} // namespace

// Runs a linear congruential generator in wrapping 32-bit arithmetic, so the same seed and size
// give the same bytes on each run. A step adds either one new byte or a copy of earlier output.
// With seed 0, x starts at 1, becomes 0x41C67EA6 and yields 0xC6 as the first byte.
std::vector<uint8_t> tableBytes(uint32_t seed, size_t size)
{
    std::vector<uint8_t> out;
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        // Copies start only after 9 bytes of output, and then happen for about one step in three.
        if (out.size() > 8 && (x >> 20) % 3 == 0) {
            // The distance is 1 to 600 but never more than what has been written, so the read
            // stays inside the buffer. The length is 2 to 13. As bytes are copied singly, a
            // distance shorter than the length repeats the tail: distance 1 and length 5 give five
            // equal bytes.
            const size_t back = 1 + (x >> 8) % std::min<size_t>(out.size(), 600);
            const size_t length = 2 + (x >> 4) % 12;
            for (size_t i = 0; i < length && out.size() < size; ++i)
                out.push_back(out[out.size() - back]);
        } else {
            out.push_back(static_cast<uint8_t>(x >> 16));
        }
    }
    return out;
}

// The base that the databases below start from. The callers change the returned copy, so an edit
// here reaches nearly all media of the folder at once.
Medium standardMedium(uint16_t number, uint8_t cpcaType, uint16_t mediaNumber, const std::string &englishName)
{
    Medium m;
    m.number = number;
    m.cpcaType = cpcaType;
    m.mediaNumber = mediaNumber;
    m.defaultPaperSource = 2;
    m.paperSources = 2 | 4 | 16 | 512;
    m.defaultFinisher = 1;
    m.finishers = 3;
    m.defaultGamma = 0x0122;
    m.photoGrayTable = 1;
    m.inkSystem = 1;
    m.baseMedium = number;
    m.optimizeModes = 4;
    m.defaultOptimizeModes = 4;
    m.currentOptimizeMode = 4;
    m.strings[kEN] = englishName;

    OptimizeBlock o;
    o.identifier = 4;
    // Bits 1, 2 and 4 stand for modes[0], modes[1] and modes[2]. The resolution bits pair with the
    // slots and halftone records in the same way, so 1 | 2 goes with entries 0 and 1 of both.
    o.printModes = 1 | 2;
    o.defaultParams = {10, 11, 12};
    o.hsTables = {1, 1, 0};
    o.modes[0].resolutions = 1 | 2;
    o.modes[0].slots[0] = slot({0, 0, 0, 6, 7, 8}, 0x3, 1);
    o.modes[0].slots[1] = slot({1, 0, 1, 6, 7, 8}, 0x5, 1);
    o.modes[0].halftones[0] = halftone(1, 1);
    o.modes[0].halftones[1] = halftone(2, 2);
    o.modes[1].resolutions = 1 | 2;
    o.modes[1].slots[0] = slot({1, 2, 1, 0, 0, 0}, 0x7, 1);
    o.modes[1].slots[1] = slot({2, 1, 2, 0, 0, 0}, 0x9, 1);
    o.modes[1].halftones[0] = halftone(1, 1);
    o.modes[1].halftones[1] = halftone(1, 1);
    m.optimizeBlocks.push_back(o);
    return m;
}

FileHeader standardHeader(const std::string &format)
{
    FileHeader h;
    h.format = format;
    // Takes the characters and not their values: "3.1" gives '3' and '1'. The format must
    // therefore be one digit, a separator and one digit.
    h.major = format[0];
    h.minor = format[2];
    return h;
}

ClipContent standardMediaDatabase6400a()
{
    ClipContent c;
    c.languages = languages(standard::kLanguages);
    c.tables = mainTables(standard::kMed6400a, 100);
    c.imageprocFlag = standard::kImageprocFlag6400;
    c.inputIcc = {{1, 0x10, "InputRGB.icc"}};
    c.outputIcc = {{7, 0x20, "Out6400_Plain.icc"}, {8, 0x21, "Out6400_Photo.icc"}};

    Medium plain = standardMedium(1, 1, 0x0101, "Plain Paper");
    setNames(plain, "普通紙", "Plain Paper", "Papier ordinaire", "Normalpapier", "일반 용지");
    // One bit for each of the medium's two optimize blocks, identifiers 1 and 4.
    plain.optimizeModes = 1 | 4;
    OptimizeBlock mode1;
    mode1.identifier = 1;
    mode1.printModes = 4;
    mode1.defaultParams = {20, 21, 22};
    mode1.hsTables = {0, 0, 1};
    // Print mode 4 and resolution 4 both select index 2, so only modes[2] with its slot 2 and
    // halftone record 2 is filled.
    mode1.modes[2].resolutions = 4;
    mode1.modes[2].slots[2] = slot({2, 0, 2, 0, 0, 0}, 0xB, 1);
    mode1.modes[2].halftones[2] = halftone(1, 1);
    plain.optimizeBlocks.push_back(mode1);

    Medium photo = standardMedium(2, 2, 0x0202, "Photo Paper");
    photo.hint = 16;
    Medium matte = standardMedium(3, 3, 0x0303, "Hidden Matte");
    matte.hide = 1;
    Medium canvasA = standardMedium(5, 5, 0x0505, "Canvas A");
    canvasA.inkSystem = 2;
    // Shares number 5 with the medium before it, so a lookup by number alone finds two; media
    // number, name and ink system tell them apart.
    Medium canvasB = standardMedium(5, 5, 0x0506, "Canvas B");

    Medium proof = standardMedium(4, 4, 0x0404, "Proof Paper");
    proof.paperSources = 2;
    proof.currentOptimizeMode = 7;
    proof.optimizeBlocks[0].identifier = 2;
    proof.optimizeBlocks[0].hint = 0x10000;
    // Widens the block from standardMedium(): modes 1 and 2 keep their contents, and the new bit 4
    // needs modes[2] filled in below.
    proof.optimizeBlocks[0].printModes = 1 | 2 | 4;
    proof.optimizeBlocks[0].modes[2].resolutions = 4;
    proof.optimizeBlocks[0].modes[2].slots[2] = slot({0, 0, 0, 0, 0, 0}, 0xD, 1);
    proof.optimizeBlocks[0].modes[2].halftones[2] = halftone(1, 1);

    Medium user = standardMedium(100, 9, 0x0909, "");
    user.hint = 8;
    // Cleared and then filled by plain index because this medium's user block lists English first
    // and Japanese second; kEN and kJA would swap the names.
    user.strings = {};
    user.strings[0] = "User Fine Art";
    user.strings[1] = encodeText("ユーザー用紙", "CP932");

    // The order here is the list order in the file.
    c.media = {plain, photo, matte, canvasA, canvasB, proof, user};
    return c;
}

UserBlock standardUserBlock6400a()
{
    UserBlock u;
    // Must equal the number of the user medium in standardMediaDatabase6400a(), which is 100.
    u.number = 100;
    u.content.languages = languages(standard::kUserLanguages);
    u.content.tables = {{3, tableFiles("user 100", 3, {false})}, {4, tableFiles("user 100", 4, {false})},
                        {5, tableFiles("user 100", 5, {true})}};
    u.content.inputIcc = {{2, 0x30, "UserIn.icc"}};
    u.content.outputIcc = {{3, 0x31, "UserOut.icc"}};
    return u;
}

ClipContent standardCip6400a()
{
    ClipContent c;
    c.languages = languages(standard::kLanguages);
    // The label and the medium's name make it visible in a result if data came from this file.
    c.tables = {{14, tableFiles("wrong file", 14, {false})}};
    c.media = {standardMedium(1, 1, 0x0F0F, "Read from the wrong file")};
    return c;
}

ClipContent standardMediaDatabase6400bCip()
{
    ClipContent c;
    c.languages = languages(standard::kLanguages);
    c.tables = mainTables(standard::kCip6400b, 200);
    c.outputIcc = {{5, 0x50, "OUT30.ICC"}};
    c.inputIcc = {{6, 0x60, "IN30.ICC"}};
    Medium plain = standardMedium(1, 1, 0x0101, "CIP Plain");
    Medium photo = standardMedium(2, 2, 0x0202, "CIP Photo");
    Medium seven = standardMedium(7, 7, 0x0707, "CIP Seven");
    // Sets the ink system of standardMedium(), 1, back to 0. The loop works on the locals, so it
    // has to run before they are copied into c.media.
    for (Medium *m : {&plain, &photo, &seven})
        m->inkSystem = 0;
    c.media = {plain, photo, seven};
    return c;
}

ClipContent standardMediaDatabase6400bMed()
{
    ClipContent c;
    c.languages = languages(standard::kLanguages);
    // Number 1 again, but with another media number and name than in the CIP file, so a merged
    // result shows which file each field came from. This content has no tables of its own.
    Medium plain = standardMedium(1, 1, 0x0F01, "MED Plain");
    plain.hint = 0x20;
    Medium nine = standardMedium(9, 9, 0x0909, "MED Nine");
    Medium seven = standardMedium(7, 7, 0x0F07, "MED Seven");
    Medium user = standardMedium(200, 10, 0x0A0A, "MED User");
    user.hint = 8;
    for (Medium *m : {&plain, &nine, &seven, &user})
        m->inkSystem = 0;
    c.media = {plain, nine, seven, user};
    return c;
}

UserBlock standardUserBlock6400b()
{
    UserBlock u;
    // Pairs with medium 200 of the MED content. Unlike user block 100 it uses the common language
    // order, which fits the English name that standardMedium() puts at index 1.
    u.number = 200;
    u.content.languages = languages(standard::kLanguages);
    u.content.tables = {{4, tableFiles("user 200", 4, {false})}};
    return u;
}

ClipContent standardMediaDatabase8300()
{
    ClipContent c;
    c.languages = languages(standard::kLanguages);
    c.tables = mainTables(standard::kCip8300, 300);
    c.media = {standardMedium(1, 1, 0x0101, "Plain Paper"), standardMedium(2, 2, 0x0202, "Glossy")};
    return c;
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here: the stream is then in a failed state, the write does nothing
    // and the test throws.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeTextFile(const std::string &path, const std::string &text)
{
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void writeStandardModelFolder(const std::string &folder)
{
    using namespace standard;
    const auto at = [&](const char *name) { return folder + "/" + name; };
    // Tab-separated fields: model, first and second media database, model database. The MED files
    // are not listed. A model with one media database keeps the empty field, hence the double tab.
    // The first line ends in CR LF and the others in LF alone.
    writeTextFile(at("QLN.inf"), std::string("quillon model database 1.0\r\n") + kModel6400 + "\t" + kCip6400a + "\t"
                                     + kCip6400b + "\t" + kModelDb6400 + "\n" + kModel8300 + "\t" + kCip8300
                                     + "\t\t" + kModelDb8300 + "\n");
    writeTextFile(at("QLN_8400.inf"), std::string("per-model information\n") + kModel8400 + "\t" + kCip8300
                                          + "\t\t" + kModelDb8300 + "\n");

    FileHeader header31 = standardHeader("3.1");
    header31.groupId = kGroupId6400;
    // The CIP file gets a fresh header without the group ID; only the MED file beside it carries
    // kGroupId6400.
    writeFile(at(kCip6400a), ClipWriter::cip(standardHeader("3.1"), standardCip6400a()));
    writeFile(at(kMed6400a), ClipWriter::med(MedPreamble{}, header31, standardMediaDatabase6400a(),
                                              {standardUserBlock6400a()}));

    FileHeader header30 = standardHeader("3.0");
    // 0x0043, so the second media database can be told from the first by its group. Both files of
    // this pair share the header.
    header30.groupId = kGroupId6400 + 1;
    MedPreamble preamble30;
    preamble30.versionText = "2.00";
    // Together with the version text this gives the second MED file a preamble other than the
    // default one used above.
    preamble30.blockOffset = 100;
    writeFile(at(kCip6400b), ClipWriter::cip(header30, standardMediaDatabase6400bCip()));
    writeFile(at(kMed6400b), ClipWriter::med(preamble30, header30, standardMediaDatabase6400bMed(),
                                              {standardUserBlock6400b()}));

    // Written once, though both information files refer to it; the same holds for the model
    // database of that model.
    writeFile(at(kCip8300), ClipWriter::cip(standardHeader("3.1"), standardMediaDatabase8300()));
    writeFile(at(kModelDb6400), standardModelDatabase6400().bytes());
    writeFile(at(kModelDb8300), standardModelDatabase8300().bytes());
}

} // namespace quillon::fixture
