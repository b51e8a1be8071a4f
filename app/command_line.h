#pragma once

#include <functional>
#include <string>
#include <vector>

// What the command line asks for, decided before any window or Qt application
// exists: --help and --version print and end the program, with or without a
// display; otherwise the program starts its windows, which needs a display.
// Besides its two options it takes the ones a session manager adds when it
// starts the program again (-session ID and -name NAME), and no other.
struct CommandLineOutcome {
    bool startWindows = false;
    int exitStatus = 0;
    std::string output; // for standard output
    std::string error;  // for standard error: one line
    // The session a session manager started the program again in, for Qt
    // alone: it registers with the same id, so the manager knows the program
    // again. The program restores nothing from it. Empty without -session.
    std::string sessionId{};
};

// The value of an environment variable, or null where it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// arguments are those after the program's name. A display is an X display, a
// Wayland display, or a Qt platform chosen by name (QT_QPA_PLATFORM, such as
// offscreen).
CommandLineOutcome readCommandLine(const std::vector<std::string>& arguments,
                                   const EnvironmentLookup& environment);
