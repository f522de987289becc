// quillon_write_fixture <folder> [<seed folder>]: writes the standard quillon model-database
// folder into an existing directory, for tests outside the quillon suite and for seeding the
// fuzzers; with a second existing directory also the seeds of the table and colour fuzzers.
#include "FuzzSeeds.h"
#include "StandardModelFolder.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> [<seed folder>]\n", argv[0]);
        return 2;
    }
    try {
        quillon::fixture::writeStandardModelFolder(argv[1]);
        if (argc == 3)
            quillon::fixture::writeFuzzSeeds(argv[2]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
