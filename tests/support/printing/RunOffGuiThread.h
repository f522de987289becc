#pragma once

#include <functional>

// Runs `work` on a thread of its own, as a print run does, while the calling
// (GUI) thread serves what the work hands to it; returns once the work has
// ended and what it posted to the GUI thread has been delivered.
void runOffGuiThread(const std::function<void()> &work);
