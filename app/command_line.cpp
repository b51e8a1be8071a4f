#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

constexpr const char* programName = "zembrik-transfer";

const char* const usage =
    "Usage: zembrik-transfer [-h | --help] [-v | --version]\n"
    "\n"
    "Builds a plain text list of directories and file names. Started without\n"
    "options, it opens its window with the directory tree at the current folder.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "With both, it shows this help. The options a session manager adds when it\n"
    "starts the program again (-session ID, -name NAME) are accepted; Qt's other\n"
    "options are not: set its environment variables (QT_QPA_PLATFORM, DISPLAY)\n"
    "instead.\n";

// The program's options. A word after a single dash is one option, as Qt's
// own are written (-session), not a row of one-letter options.
struct Options {
    QCommandLineOption help{QStringList{"h", "help"}};
    QCommandLineOption version{QStringList{"v", "version"}};
    // What a session manager adds to start the program again: the session's
    // id, and the name Qt gives where it differs from the program's file name.
    QCommandLineOption session{"session", {}, "id"};
    QCommandLineOption name{"name", {}, "name"};

    void addTo(QCommandLineParser& parser) const
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, session, name});
    }
};

bool isSet(const EnvironmentLookup& environment, const char* name)
{
    const char* value = environment(name);
    return value && *value;
}

bool displayAvailable(const EnvironmentLookup& environment)
{
    return isSet(environment, "DISPLAY") || isSet(environment, "WAYLAND_DISPLAY") ||
           isSet(environment, "QT_QPA_PLATFORM");
}

CommandLineOutcome finished(int status, std::string output, std::string error = {})
{
    return {false, status, std::move(output), std::move(error)};
}

// A command line the program does not take: one line, and status 2.
CommandLineOutcome mistake(const QString& what)
{
    return finished(2, {},
                    std::string(programName) + ": " + what.toStdString() + " (see " + programName +
                        " --help)\n");
}

// The argument as typed in which the parser found the unknown option name:
// "-platform", "--platform" or "--platform=xcb" all name "platform".
QString typedOption(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments.sliced(1)) {
        QStringView option(argument);
        if (!option.startsWith('-'))
            continue;
        option = option.sliced(option.startsWith(u"--") ? 2 : 1);
        const qsizetype valueStart = option.indexOf('=');
        if (option.first(valueStart < 0 ? option.size() : valueStart) == name)
            return argument;
    }
    return '-' + name;
}

// Why the parser refused the command line, in the program's words where it
// is an unknown option or an argument of its own, and in Qt's otherwise
// ("Missing value after '-session'.").
CommandLineOutcome refused(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (!parser.unknownOptionNames().isEmpty())
        return mistake(QString("unknown option '%1'")
                           .arg(typedOption(arguments, parser.unknownOptionNames().first())));
    QString reason = parser.errorText();
    if (reason.endsWith('.'))
        reason.chop(1);
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return mistake(reason);
}

QStringList withProgramName(const std::vector<std::string>& arguments)
{
    QStringList all{programName};
    for (const std::string& argument : arguments)
        all.append(QString::fromStdString(argument));
    return all;
}

} // namespace

CommandLineOutcome readCommandLine(const std::vector<std::string>& arguments,
                                   const EnvironmentLookup& environment)
{
    const QStringList all = withProgramName(arguments);
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    if (!parser.parse(all))
        return refused(parser, all);
    if (!parser.positionalArguments().isEmpty())
        return mistake(QString("unexpected argument '%1': it takes no file or folder")
                           .arg(parser.positionalArguments().first()));
    if (parser.isSet(options.help))
        return finished(0, usage);
    if (parser.isSet(options.version))
        return finished(0, std::string(programName) + " " + ZEMBRIK_VERSION + "\n");
    if (!displayAvailable(environment))
        return finished(1, {},
                        std::string(programName) +
                            ": no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set "
                            "(on a machine without one, try xvfb-run)\n");
    return {true, 0, {}, {}, parser.value(options.session).toStdString()};
}
