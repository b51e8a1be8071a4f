#include "app/command_line.h"

namespace {

constexpr const char* programName = "zembrik-transfer";

const char* const usage =
    "Usage: zembrik-transfer [--help | --version]\n"
    "\n"
    "Builds a plain text list of directories and file names. Started without\n"
    "options, it opens its window with the directory tree at the current folder.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

bool isSet(const EnvironmentLookup& environment, const char* name)
{
    const char* value = environment(name);
    return value && *value;
}

CommandLineOutcome finished(int status, std::string output, std::string error = {})
{
    return {false, status, std::move(output), std::move(error)};
}

CommandLineOutcome unexpectedArgument(const std::string& argument)
{
    return finished(2, {},
                    std::string(programName) + ": unexpected argument '" + argument +
                        "' (it takes --help or --version only)\n");
}

bool displayAvailable(const EnvironmentLookup& environment)
{
    return isSet(environment, "DISPLAY") || isSet(environment, "WAYLAND_DISPLAY") ||
           isSet(environment, "QT_QPA_PLATFORM");
}

} // namespace

CommandLineOutcome readCommandLine(const std::vector<std::string>& arguments,
                                   const EnvironmentLookup& environment)
{
    for (const std::string& argument : arguments) {
        if (argument != "--help" && argument != "--version")
            return unexpectedArgument(argument);
    }
    if (arguments.size() > 1)
        return unexpectedArgument(arguments[1]);
    if (arguments.size() == 1 && arguments[0] == "--help")
        return finished(0, usage);
    if (arguments.size() == 1)
        return finished(0, std::string(programName) + " " + ZEMBRIK_VERSION + "\n");
    if (!displayAvailable(environment))
        return finished(1, {},
                        std::string(programName) +
                            ": no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set "
                            "(on a machine without one, try xvfb-run)\n");
    return {true, 0, {}, {}};
}
