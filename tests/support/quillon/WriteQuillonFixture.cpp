// quillon_write_fixture <folder>: writes the standard quillon model-database folder into an
// existing directory, for tests outside the quillon suite and for seeding the fuzzers.
#include "StandardModelFolder.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        quillon::fixture::writeStandardModelFolder(argv[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
