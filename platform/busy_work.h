#pragma once

#include <functional>

// Long work without a frozen window. The work runs on a worker thread while
// the program's windows keep repainting; once it has taken longer than 0.1 s
// the mouse pointer shows that the program is busy. Clicks and keys that
// arrive meanwhile wait, and are handled afterwards in the order they came, as
// if each had been handled at once.
namespace busy {

// Runs work on a worker thread and returns once it is done. The work must not
// touch widgets; onProgress runs on the window's thread about every 0.1 s
// while the work lasts. Called while other work is under way, it runs the work
// at once on this thread.
void run(const std::function<void()>& work, const std::function<void()>& onProgress = {});

// True while work started by run() is under way.
bool active();

// Runs action at once, or when the work under way is done: after the actions
// queued before it, each on its own turn of the event loop.
void whenIdle(std::function<void()> action);

} // namespace busy
