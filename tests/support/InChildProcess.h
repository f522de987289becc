#pragma once

#include <functional>
#include <optional>

// Runs `work` in a forked child process and answers its result (0 … 255), or
// none when the child did not end within `seconds` (it is then killed) or
// died of a signal. For input that once made a library spin for ever: a test
// that regresses fails instead of hanging the run. The child ends with _exit,
// so it runs no destructors or exit handlers of the test program.
std::optional<int> inChildProcess(const std::function<int()> &work, int seconds = 60);
