/*
 * Owns at most one stdio stream: opening and destruction both go through Close, which clears the
 * handle, so repeated closing is harmless.
 */
#include "CFileMgr.h"

namespace quillon {

CFileMgr::~CFileMgr()
{
    Close();
}

bool CFileMgr::Open(const char *path, const char *mode)
{
    Close();
    if (!path || !mode)
        return false;
    _file = std::fopen(path, mode);
    return _file != nullptr;
}

bool CFileMgr::Close()
{
    if (!_file)
        return true;
    const bool ok = std::fclose(_file) == 0;
    _file = nullptr;
    return ok;
}

} // namespace quillon
