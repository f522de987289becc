#pragma once

#include <string>

namespace quillon::fixture {

// Writes seeds for the fuzzers of the table decoder and the colour engines into an existing
// folder: hbc2/ holds table files (stored tables and compressed tables of every generation that
// fit 64 KiB), csc/ the colour fuzzer's inputs (a mode byte, a flags byte, then a csc1 or csc2
// table, or a csc1 table's 16-bit length, the table and a table file to compose with).
void writeFuzzSeeds(const std::string &folder);

} // namespace quillon::fixture
