#pragma once

#include <functional>

class QThreadPool;

namespace platform {

// Runs task(0) … task(count - 1) side by side and returns once every one has
// run. The calling thread runs task(0) and then takes the next ones left,
// in index order, while threads of `pool` (the global pool when null; at
// most its thread count) and threads in takePartInTasksUnderWay() take the
// others; a helper the pool has not started by the time the tasks are all
// taken is withdrawn. So the caller never waits for a thread the pool cannot
// give it: a pool busy with other work (or a call from a pool thread) leaves
// the tasks to the caller, and two callers sharing one pool both go on.
// Tasks must not throw.
void runTasksTakingPart(int count, const std::function<void(int)> &task, QThreadPool *pool = nullptr);

// Takes part in the calls of runTasksTakingPart() under way on other threads,
// taking their tasks left until none of them has one; answers whether it ran
// any. For a thread about to wait for the work those calls do (one stage of a
// pipeline waiting for the next): it does the work instead of idling. Calls
// begun while it takes part are joined too; none begun after it returned.
bool takePartInTasksUnderWay();

} // namespace platform
