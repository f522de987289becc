#pragma once

#include "StandardModelDatabases.h"
#include "Vazo3Description.h"

#include <cstdint>
#include <string>

// The standard model-database folder that the quillon tests, its benchmark and the Canon printer
// code test against. writeStandardModelFolder() writes it; `quillon_write_fixture <folder>` does
// the same from the command line.
//
//   QLN.inf        zAV6400: vzo16400.cip, vzo26400.cip, m6400.qdb
//                  zAV8300: vzo18300.cip, (none), m8300.qdb
//   QLN_8400.inf   zAV8400: vzo18300.cip, (none), m8300.qdb
//
// zAV6400, media database 1 ("3.1"; its MED file base1640.med is the main file, the CIP file
// holds one medium that must not be read). Media in list order:
//   #1   Plain Paper, CPCA 1 / 0x0101; two optimize blocks (4: modes 1|2, 1: mode 4)
//   #2   Photo Paper, CPCA 2 / 0x0202, medium hint 16: hidden by QLN_Init
//   #3   Hidden Matte, CPCA 3 / 0x0303, hidden in the file
//   #5   Canvas A, CPCA 5 / 0x0505, ink system 2: hidden by QLN_Init
//   #5   Canvas B, CPCA 5 / 0x0506, ink system 1
//   #4   Proof Paper, CPCA 4 / 0x0404, one optimize block (identifier 2) with hint 0x10000
//   #100 User Fine Art, CPCA 9 / 0x0909, user medium with its own user block
// Visible after QLN_Init: #1, #5 (Canvas B), #4, #100. Names in Japanese (CP932), English,
// French, German and Korean (CP949); Italian names are empty; there is no "ZH".
//
// zAV6400, media database 2 ("3.0" pair merged): CIP media #1, #2, #7; MED media #1 (hint 0x20,
// other names), #9 (not in the CIP file: dropped), #7, #200 (user medium). Merged: #1, #7, #200.
//
// zAV8300 / zAV8400, media database 1 ("3.1", no MED file): #1 Plain Paper, #2 Glossy.
//
// The table blocks 3 to 6, 8, 9 and 14 of every file hold table files with the names the table
// queries ask for (StandardTables.h), labelled with the file they came from ("base1640.med",
// "vzo26400.cip", "vzo18300.cip", "user 100", "user 200"; the CIP file beside base1640.med holds
// an input gamma labelled "wrong file"). The standard medium's halftone records name table 1
// of each block (table 2 of block 4 for print mode 1, resolution 2).
namespace quillon::fixture {

namespace standard {

inline constexpr const char *kModel6400 = "zAV6400";
inline constexpr const char *kModel8300 = "zAV8300";
inline constexpr const char *kModel8400 = "zAV8400";
inline constexpr const char *kCip6400a = "vzo16400.cip";
inline constexpr const char *kMed6400a = "base1640.med";
inline constexpr const char *kCip6400b = "vzo26400.cip";
inline constexpr const char *kMed6400b = "base2640.med";
inline constexpr const char *kCip8300 = "vzo18300.cip";
inline constexpr const char *kModelDb6400 = "m6400.qdb";
inline constexpr const char *kModelDb8300 = "m8300.qdb";

inline constexpr uint16_t kGroupId6400 = 0x0042;
inline constexpr uint32_t kImageprocFlag6400 = 0x5;

// The 20 language codes of the media databases' block 19.
inline constexpr const char *kLanguages[20] = {"JA", "EN", "FR", "IT", "DE", "ES", "KO", "SC", "TC", "RU",
                                               "NL", "PT", "SV", "DA", "FI", "NO", "PL", "CS", "HU", "TR"};
// The user medium's block 19 lists English first.
inline constexpr const char *kUserLanguages[20] = {"EN", "JA", "FR", "IT", "DE", "ES", "KO", "SC", "TC", "RU",
                                                   "NL", "PT", "SV", "DA", "FI", "NO", "PL", "CS", "HU", "TR"};

} // namespace standard

// Descriptions of the standard files, for tests that vary them.
FileHeader standardHeader(const std::string &format);
ClipContent standardMediaDatabase6400a(); // MED main block
UserBlock standardUserBlock6400a();
ClipContent standardCip6400a();           // the CIP file beside it
ClipContent standardMediaDatabase6400bCip();
ClipContent standardMediaDatabase6400bMed();
UserBlock standardUserBlock6400b();
ClipContent standardMediaDatabase8300();
// A medium with one optimize block (identifier 4, print modes 1 and 2, resolutions 1 and 2).
Medium standardMedium(uint16_t number, uint8_t cpcaType, uint16_t mediaNumber, const std::string &englishName);
// Pseudo-random table bytes with repeats (so that packing has matches to find).
std::vector<uint8_t> tableBytes(uint32_t seed, size_t size);

// Writes the standard folder into an existing directory.
void writeStandardModelFolder(const std::string &folder);
// Writes bytes to a file; throws std::runtime_error when it cannot.
void writeFile(const std::string &path, const std::vector<uint8_t> &bytes);
void writeTextFile(const std::string &path, const std::string &text);

} // namespace quillon::fixture
