#pragma once

#include <functional>

// What the user asks of the program (a transfer, a save, Clear, Help, About,
// closing a window) is a command. It captures its inputs when it is given, and
// runs after the commands given before it, each on its own turn of the event
// loop, so that its results are those of a program that handles one request
// after the other. The widgets themselves stay live meanwhile: typing, check
// boxes, scrolling and focus act at once, and no input event is kept.
//
// A command may wait for a job (busy_work.h). During a wait only Esc is looked
// at: it ends the innermost wait. Closing one of the program's windows while
// commands are under way is a command of its own, handled after them. From the
// moment it is given until it runs, no wait that may be left by closing holds
// it up: the one under way ends at once, and so does each one that the
// commands before it begin. Waits that closing may not end (a save's) go on.
namespace commands {

// Runs command at once when no command runs, none waits its turn and nothing
// waits; otherwise after those, in its turn.
void give(std::function<void()> command);

// True while a command runs or waits its turn, or a wait is under way.
bool underWay();

enum class Interruption { Escape, Closing };

// A wait, from beginWait until the matching endWait; waits may nest. Closing
// a window interrupts a wait only when closingInterrupts is set.
void beginWait(std::function<void(Interruption)> onInterrupt, bool closingInterrupts);
void endWait();
// True while a wait is under way.
bool waiting();

} // namespace commands
