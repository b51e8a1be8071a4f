/*
 * Checks readCommandLine, which decides from the arguments and an environment lookup whether to
 * start windows, which exit status to end with, what to print and which session id to pass on, all
 * before any window exists. Four helpers add rows that fill the seven columns declared in the data
 * slot, in that order. The test slot then checks the outcome, including that any error is a single
 * line prefixed with the program's name.
 */
#include "app/command_line.h"

#include <QHash>
#include <QTest>

namespace {

using Environment = QHash<QByteArray, QByteArray>;

// Converts the arguments to std::string and answers environment lookups from the hash, giving
// nullptr for a name not in it, so rows never touch the real environment; the pointers it returns
// point into the hash's values, which outlive the call.
CommandLineOutcome outcomeOf(const QStringList& arguments, const Environment& environment)
{
    std::vector<std::string> plain;
    for (const QString& argument : arguments)
        plain.push_back(argument.toStdString());
    return readCommandLine(plain, [&environment](const char* name) -> const char* {
        const auto found = environment.constFind(name);
        return found == environment.cend() ? nullptr : found->constData();
    });
}

// An environment with no display variable at all; x11 below sets only DISPLAY.
const Environment noDisplay;
const Environment x11{{"DISPLAY", ":0"}};

// Without arguments, the display decides.
void addRowsWithoutArguments()
{
    // Row values follow the column order: arguments, environment, startWindows, exitStatus,
    // output, problem, sessionId.
    QTest::newRow("no option, X display") << QStringList() << x11 << true << 0 << ""
                                          << ""
                                          << "";
    QTest::newRow("no option, Wayland display")
        << QStringList() << Environment{{"WAYLAND_DISPLAY", "wayland-0"}} << true << 0 << ""
        << ""
        << "";
    // QT_QPA_PLATFORM alone counts as a display, so an offscreen platform starts windows too.
    QTest::newRow("no option, a platform named by QT_QPA_PLATFORM")
        << QStringList() << Environment{{"QT_QPA_PLATFORM", "offscreen"}} << true << 0 << ""
        << ""
        << "";
    // Without a display the program starts no windows and ends with status 1, and the error names
    // both variables it looked for.
    QTest::newRow("no option, no display") << QStringList() << noDisplay << false << 1 << ""
                                           << "DISPLAY nor WAYLAND_DISPLAY"
                                           << "";
    // A variable set to an empty string counts as absent.
    QTest::newRow("no option, display variables set but empty")
        << QStringList() << Environment{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}} << false << 1
        << ""
        << "no graphical display"
        << "";
    // A lone -- ends the options and leaves nothing to read, so it behaves like no arguments at
    // all.
    QTest::newRow("only the end of options") << QStringList{"--"} << x11 << true << 0 << ""
                                             << ""
                                             << "";
}

const QString usage = "Usage: zembrik-transfer [-h | --help] [-v | --version]\n";
// ZEMBRIK_VERSION must expand to a string literal, joined to the program's name at compile time.
const QString version = "zembrik-transfer " ZEMBRIK_VERSION "\n";

// Help and version, alone and together: help wins, whatever the order.
void addRowsOfHelpAndVersion()
{
    // The single-dash -help is accepted as well, and a repeated --help is not a mistake.
    const QList<QStringList> helps{{"--help"},
                                   {"-h"},
                                   {"-help"},
                                   {"--help", "--version"},
                                   {"--version", "--help"},
                                   {"-v", "-h"},
                                   {"--help", "--help"}};
    // These rows use noDisplay: help exits with status 0 and prints the usage text even where no
    // window could open.
    for (const QStringList& arguments : helps)
        QTest::addRow("%s", qPrintable(arguments.join(' ')))
            << arguments << noDisplay << false << 0 << usage << ""
            << "";
    for (const QStringList& arguments : QList<QStringList>{{"--version"}, {"-v"}})
        QTest::addRow("%s", qPrintable(arguments.join(' ')))
            << arguments << noDisplay << false << 0 << version << ""
            << "";
}

// What a session manager adds to start the program again is taken; the
// session's id goes on to Qt.
void addRowsOfSessionManagers()
{
    QTest::newRow("-session") << QStringList{"-session", "10d4f1e2_1700000000_123456"} << x11
                              << true << 0 << ""
                              << ""
                              << "10d4f1e2_1700000000_123456";
    // -name and its value are consumed and dropped; only the session id reaches sessionId.
    QTest::newRow("-session and -name, as Qt restarts a program")
        << QStringList{"-session", "id_key", "-name", "Zembrik Transfer"} << x11 << true << 0 << ""
        << ""
        << "id_key";
    QTest::newRow("--session=") << QStringList{"--session=id_key"} << x11 << true << 0 << ""
                                << ""
                                << "id_key";
    // A session argument does not override the display check: still status 1, and no id is passed
    // on.
    QTest::newRow("-session, no display")
        << QStringList{"-session", "id_key"} << noDisplay << false << 1 << ""
        << "no graphical display"
        << "";
    // --version ends the program first, so no session id is passed on.
    QTest::newRow("-session with --version") << QStringList{"-session", "id_key", "--version"}
                                             << noDisplay << false << 0 << version << ""
                                             << "";
    // A value-taking option at the end of the list is a mistake with status 2, not an empty value.
    QTest::newRow("-session without its value")
        << QStringList{"-session"} << x11 << false << 2 << ""
        << "missing value after '-session'"
        << "";
    QTest::newRow("-name without its value")
        << QStringList{"-session", "id", "-name"} << x11 << false << 2 << ""
        << "missing value after '-name'"
        << "";
}

// Anything else is a mistake, named as it was typed.
void addRowsOfMistakes()
{
    // Every mistake row uses the X display and expects no windows, status 2, no output and no
    // session id; problem need only be a part of the error line.
    const auto mistake = [](const char* name, const QStringList& arguments,
                            const QString& problem) {
        QTest::newRow(name) << arguments << x11 << false << 2 << "" << problem << "";
    };
    mistake("an unknown option", {"--verbose"}, "unknown option '--verbose'");
    // Qt's options such as -platform are rejected like any other unknown option.
    mistake("Qt's own options are not taken", {"-platform", "offscreen"},
            "unknown option '-platform'");
    mistake("an unknown option with a value", {"--platform=xcb"},
            "unknown option '--platform=xcb'");
    mistake("one-letter options run together", {"-hv"}, "unknown option '-hv'");
    // A mistake wins over help wherever it stands, so help is printed only when every argument is
    // known.
    mistake("an unknown option before help", {"--bogus", "--help"}, "unknown option '--bogus'");
    mistake("an unknown option after help", {"--help", "--bogus"}, "unknown option '--bogus'");
    mistake("a value given to help", {"--help=yes"}, "unexpected value after '--help'");
    mistake("a folder name", {"/tmp"}, "unexpected argument '/tmp': it takes no file or folder");
    mistake("a folder name with help", {"--help", "/tmp"}, "unexpected argument '/tmp'");
    // An empty argument and a lone dash count as arguments, not options.
    mistake("an empty argument", {""}, "unexpected argument ''");
    mistake("a lone dash", {"-"}, "unexpected argument '-'");
    // After -- everything is an argument, even --help.
    mistake("an option after the end of options", {"--", "--help"}, "unexpected argument '--help'");
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void readCommandLine_decidesBeforeAnyWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<bool>("startWindows");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("output");  // the start of what goes to standard output
        QTest::addColumn<QString>("problem"); // a part of the one line for standard error
        QTest::addColumn<QString>("sessionId");
        addRowsWithoutArguments();
        addRowsOfHelpAndVersion();
        addRowsOfSessionManagers();
        addRowsOfMistakes();
    }

    void readCommandLine_decidesBeforeAnyWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Environment, environment);
        QFETCH(bool, startWindows);
        QFETCH(int, exitStatus);
        QFETCH(QString, output);
        QFETCH(QString, problem);
        QFETCH(QString, sessionId);
        const CommandLineOutcome outcome = outcomeOf(arguments, environment);
        QCOMPARE(outcome.startWindows, startWindows);
        QCOMPARE(outcome.exitStatus, exitStatus);
        // The output column holds only the start of what is printed, so the printed text must
        // begin with it and must be empty exactly when that column is.
        QVERIFY2(QString::fromStdString(outcome.output).startsWith(output), outcome.output.c_str());
        QCOMPARE(outcome.output.empty(), output.isEmpty());
        const QString error = QString::fromStdString(outcome.error);
        if (problem.isEmpty()) {
            // When no problem is expected, the error must be empty too.
            QCOMPARE(error, QString());
        } else {
            QVERIFY2(error.contains(problem), qPrintable(error));
            QVERIFY2(error.startsWith("zembrik-transfer: "), qPrintable(error));
            QCOMPARE(error.count('\n'), 1); // one line, ended
            QVERIFY(error.endsWith('\n'));
        }
        QCOMPARE(QString::fromStdString(outcome.sessionId), sessionId);
    }
};

// The tests run without any application object, as readCommandLine must work before one exists.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
