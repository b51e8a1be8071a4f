#pragma once

#include <functional>

// Input that arrives while the program waits is kept, and handed over
// afterwards in the order it came, one handler at a time, as if each had been
// handled at once. Keys, mouse buttons and moves, the wheel, shortcuts and
// closing a window are kept; paints, timers and everything else go on.
//
// Esc, and closing one of the program's windows, interrupt the innermost wait
// instead: Esc is used up, a close is kept and handed over afterwards.
namespace inputQueue {

enum class Interruption { Escape, Closing };

// Input is kept from beginWait until the matching endWait; waits may nest.
// Closing a window interrupts a wait only when closingInterrupts is set;
// otherwise the close is handled once the wait is over.
void beginWait(std::function<void(Interruption)> onInterrupt, bool closingInterrupts = true);
void endWait();

// True while a wait is under way.
bool waiting();

// Runs action at once when nothing waits and nothing is kept; otherwise after
// what is kept already, in its turn. Called while a kept handler runs, it
// runs at once, as part of that handler.
void whenIdle(std::function<void()> action);

} // namespace inputQueue
