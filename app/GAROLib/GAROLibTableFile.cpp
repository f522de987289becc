// Sending an image-processing table from a file.

#include "GAROLibHandle.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

int32_t tableFileError(const char *text, int errorNumber, int line)
{
    std::fprintf(stderr, "ERROR! %s(%d) %s(%d)\n", text, errorNumber, "GAROLibTableFile.cpp", line);
    return GAROLIB_ERR_TABLE_FILE;
}

} // namespace

// The file is read whole before anything is written, so a file that cannot be
// read leaves the stream untouched instead of announcing bytes that never come.
int32_t GAROLib_Low_SendTableFile(GAROLib_Handle_t_ *inoutGAROLib, const char *inFilePath)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    GAROLIB_REQUIRE(inFilePath, "inFilePath");

    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(inFilePath, "rb"));
    if (!file) {
        const int errorNumber = errno;
        char text[PATH_MAX + 64];
        std::snprintf(text, sizeof text, "The image procesing talbe can't open '%s'. (errno=%d)\n", inFilePath,
                      errorNumber);
        return tableFileError(text, errorNumber, __LINE__);
    }
    struct stat status;
    if (fstat(fileno(file.get()), &status) != 0)
        return tableFileError("GAROLib_Low_SendTableFile read error", errno, __LINE__);
    // The block length is a signed 32-bit number on the wire.
    if (status.st_size < 0 || status.st_size > INT32_MAX)
        return tableFileError("GAROLib_Low_SendTableFile read error", EFBIG, __LINE__);

    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(status.st_size));
    } catch (const std::bad_alloc &) {
        return tableFileError("GAROLib_Low_SendTableFile memory error", ENOMEM, __LINE__);
    }
    errno = 0;
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::ferror(file.get()))
        return tableFileError("GAROLib_Low_SendTableFile read error", errno, __LINE__);

    if (garo::writeEscape(inoutGAROLib, "$b%zuW", bytes.size()) != GAROLIB_OK)
        return GAROLIB_ERR_TABLE_FILE;
    if (garo::writeBytes(inoutGAROLib, bytes.data(), bytes.size()) != GAROLIB_OK)
        return GAROLIB_ERR_TABLE_FILE;
    return GAROLIB_OK;
}
