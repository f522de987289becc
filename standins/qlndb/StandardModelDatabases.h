#pragma once

#include "ModelDatabaseWriter.h"

// The model databases of the standard model folder (StandardModelFolder.h).
//
// m6400.qdb (version 0102): capabilities 1 (12 inks), 2, 11, 12, 32, 33 (0x203), 41 (0x83: output
// machine ID, image-processing group ID, unique media type), 51 to 59, 64 (0x1234), 512 and 513
// (5), 515, 516, 517 (paper sources 2, 4, 512, 1024), 518, 519, 528 (2), 529 (3), 530 (7), 531
// (3) and the unknown 600; trays 2:1, 4:2, 512:10, 1024:11; margins for 2, 4, 512, 1024 and
// borderless for 512, 1024; roll widths 6096, 4318, 2540 (borderless 6096, 4318); page sizes 1,
// 2, 3 (default), 101, 135; user sizes for 2, 4, 512 and 1024.
//
// m8300.qdb (version 0101): paper source 2 only, no roll widths, no output machine ID, capability
// 41 = 0, 529 = 7, 531 = 0; page size 1.
namespace quillon::fixture {

ModelDatabaseWriter standardModelDatabase6400();
ModelDatabaseWriter standardModelDatabase8300();

} // namespace quillon::fixture
