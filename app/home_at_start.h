#pragma once

#include <chrono>

// Qt reads files below the home folder on the window's thread as it starts and
// later (its logging rules, the fonts' configuration, icon themes): a home
// folder on a mount that does not answer would keep the window from ever
// appearing. So before Qt starts, a thread of its own looks at HOME; where it
// has not answered within the time given, HOME is set, for this process, to
// /dev/null, under which nothing can be found or made, and which answers at
// once. Whatever the program names in the user's home folder itself (its
// data folder, the save dialog's home) is read from the environment before.
//
// Returns whether HOME answered (or is not set).
bool keepHomeOnlyWhereItAnswers(std::chrono::milliseconds within);
