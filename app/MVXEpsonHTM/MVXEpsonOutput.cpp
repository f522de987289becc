/*
 * Carries one job's printer data from the plug-in's C callback to the caller's block and remembers
 * the first refusal until startJob installs the next block.
 */
#include "MVXEpsonOutput.h"

#include "MVXEpsonHTM/MVXEpsonLog.h"

#include <exception>

void MVXEpsonOutput::startJob(MVXEpsonOutputBlock block)
{
    _block = std::move(block);
    _refused = false;
}

bool MVXEpsonOutput::write(const std::uint8_t *bytes, qint64 length)
{
    // A missing block or a negative length fails this call without setting the refusal flag.
    if (_refused || !_block || length < 0)
        return false;
    try {
        _refused = !_block(bytes, length);
    } catch (const std::exception &e) {
        qCWarning(lcEpson, "Output block threw: %s", e.what());
        _refused = true;
    } catch (...) {
        // Exceptions stop here because the caller may be the plug-in's C code, which cannot unwind
        // them.
        _refused = true;
    }
    if (_refused)
        qCWarning(lcEpson, "Output block refused %lld bytes: the job fails", static_cast<long long>(length));
    return !_refused;
}

std::int32_t MVXEpsonOutput::spoolCallback(void *context, const std::uint8_t *bytes, std::int32_t length)
{
    if (context == nullptr)
        return 0;
    return static_cast<MVXEpsonOutput *>(context)->write(bytes, length) ? 1 : 0;
}
