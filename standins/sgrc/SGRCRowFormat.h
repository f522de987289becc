#pragma once

// Row format of our stand-in raster compressor (seeded rows, selected by the
// page's "compression method 4" command). Shared by the compressor and the
// test decoder so both read the same op codes.
//
// A compressed row is one mode byte, then operations until the row is full:
//   mode SGRC_MODE_PLAIN   no seed: the row stands alone
//   mode SGRC_MODE_SEEDED  copy operations take bytes from the seed row
// Operations (n is the low bits + 1):
//   0x00-0x3F  copy n bytes (1-64) from the seed row at the same position (seeded rows only)
//   0x40-0x7F  n literal bytes (1-64) follow
//   0x80-0xFF  the next byte repeated n + 1 times (2-129)
// The worst case, all literals, takes 1 + length + ceil(length / 64) bytes,
// which never exceeds max(2 x length, 32), the room the caller gives.

#define SGRC_MODE_PLAIN 0x00
#define SGRC_MODE_SEEDED 0x01

#define SGRC_OP_COPY 0x00
#define SGRC_OP_LITERAL 0x40
#define SGRC_OP_REPEAT 0x80

#define SGRC_MAX_COPY 64
#define SGRC_MAX_LITERAL 64
#define SGRC_MAX_REPEAT 129

// Statuses of SGRC_Compress, all negative.
#define SGRC_ERR_ARGUMENT (-1)      // no destination or source, or a length below 1
#define SGRC_ERR_STANDIN_FAILURE (-7) // the failing variant refuses every seeded row
