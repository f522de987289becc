#pragma once

#include <QtGlobal>

// The process's resident memory as Linux counts it, for benchmarks that
// report memory beside time.
namespace ResidentMemory {

// Resident memory now (VmRSS), MB; negative when it cannot be read.
double currentMB();
// The peak resident memory (VmHWM, else the process's maximum from
// getrusage) since the last reset, MB.
double peakMB();
// The peak resident memory of the running process `pid` (VmHWM), MB;
// negative once it has ended or when it cannot be read.
double peakMBOf(qint64 pid);
// Starts a new peak at the present resident memory, where the system allows
// it (otherwise the peak stays the process's).
void resetPeak();

} // namespace ResidentMemory
