#pragma once

// What tests may ask of the stand-in measurement SDK besides its own entry
// points: exported C functions, looked up with dlsym on the loaded library.

#include <cstdint>

extern "C" {

// How the stand-in's printer behaves during a proof run.
enum AccelStandinScenario : std::int32_t {
    // Pages are printed, dried, measured and labelled; the document finishes.
    AccelStandinNormal = 0,
    // Two status ticks ("Sending") are delivered while CreateChart is still
    // running (page 1 printing), and CreateChart waits until both have
    // returned; the call log then notes that they came.
    AccelStandinTickDuringChart = 1,
    // The printer reports an error once the first page has been sent.
    AccelStandinPrinterError = 2,
};

// Back to a fresh printer: no failures, proofer present, no inline-unit
// error, two chart groups per page, the normal scenario, logs emptied.
using AccelStandinResetFn = void (*)();
// Makes the entry `entry` (its table name, or "ACCEL_LoadFunction") answer
// `status`; 0 makes it work again. "Initialize" with nonzero answers no session.
using AccelStandinSetFailureFn = void (*)(const char *entry, std::uint32_t status);
using AccelStandinSetIntFn = void (*)(std::int32_t value);
// Copies up to `size` bytes of a text or buffer into `buffer` and answers
// the full size; with a null buffer it only answers the size.
using AccelStandinCopyFn = std::uint64_t (*)(void *buffer, std::uint64_t size);
// The same for the last record the entry `entry` received (for StartPage the
// measurement record; "StartPage.drying" the first drying record).
using AccelStandinCopyRecordFn = std::uint64_t (*)(const char *entry, void *buffer, std::uint64_t size);
// Returns once no status thread runs: a client that stopped its status calls
// may still be inside its last tick.
using AccelStandinWaitFn = void (*)();

} // extern "C"

// Exported names: AccelStandinReset, AccelStandinSetFailure,
// AccelStandinSetScenario, AccelStandinSetProoferPresence,
// AccelStandinSetILSError, AccelStandinSetGroupCount (AccelStandinSetIntFn);
// AccelStandinCallLog (one line per call: the entry and its arguments),
// AccelStandinWritten (every byte given to Write), AccelStandinCheckErrors
// (one line per record field that did not hold what it must)
// (AccelStandinCopyFn); AccelStandinRecord (AccelStandinCopyRecordFn);
// AccelStandinWaitForStatusThreads (AccelStandinWaitFn).
