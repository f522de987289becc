#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>

// The caller's output block: takes a block of printer data (bytes, length) and
// answers whether it was written (false when, e.g., CUPS refused it).
using MVXEpsonOutputBlock = std::function<bool(const std::uint8_t *bytes, qint64 length)>;

// Where the plug-in's printer data of one job goes. The first refusal of the
// output block sticks: later data of the job is not handed on (a job with a gap
// can never end well) and the client turns the refusal into a failed status.
// Used from one thread at a time (the one the plug-in spools from).
class MVXEpsonOutput
{
public:
    // Starts a job's output with `block` and no refusal.
    void startJob(MVXEpsonOutputBlock block);

    // Hands the bytes to the block; false when it refused them now or earlier,
    // when there is no block, or when it threw (nothing escapes).
    bool write(const std::uint8_t *bytes, qint64 length);
    bool refused() const { return _refused; }

    // The plug-in's spool callback; `context` is an MVXEpsonOutput. 1 when the
    // bytes were written, 0 otherwise (also without a context).
    static std::int32_t spoolCallback(void *context, const std::uint8_t *bytes, std::int32_t length);

private:
    MVXEpsonOutputBlock _block;
    bool _refused = false;
};
