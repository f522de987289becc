#pragma once

#include <cstdio>

namespace quillon {

// A file handle that is closed when the object goes.
class CFileMgr
{
public:
    CFileMgr() = default;
    virtual ~CFileMgr();
    CFileMgr(const CFileMgr &) = delete;
    CFileMgr &operator=(const CFileMgr &) = delete;

    // Closes a file already open and opens path in mode. False for a null path or a failed open.
    bool Open(const char *path, const char *mode);
    // Closes the file; false when writing it out failed.
    bool Close();
    std::FILE *file() const { return _file; }

private:
    std::FILE *_file = nullptr;
};

} // namespace quillon
