#include "app/command_line.h"

#include <QHash>
#include <QTest>

namespace {

using Environment = QHash<QByteArray, QByteArray>;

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

const Environment noDisplay;
const Environment x11{{"DISPLAY", ":0"}};

// Without arguments, the display decides.
void addRowsWithoutArguments()
{
    QTest::newRow("no option, X display") << QStringList() << x11 << true << 0 << ""
                                          << "";
    QTest::newRow("no option, Wayland display")
        << QStringList() << Environment{{"WAYLAND_DISPLAY", "wayland-0"}} << true << 0 << ""
        << "";
    QTest::newRow("no option, a platform named by QT_QPA_PLATFORM")
        << QStringList() << Environment{{"QT_QPA_PLATFORM", "offscreen"}} << true << 0 << ""
        << "";
    QTest::newRow("no option, no display") << QStringList() << noDisplay << false << 1 << ""
                                           << "DISPLAY nor WAYLAND_DISPLAY";
    QTest::newRow("no option, display variables set but empty")
        << QStringList() << Environment{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}} << false << 1
        << ""
        << "no graphical display";
}

// An argument is --help, --version, or a mistake.
void addRowsWithArguments()
{
    const QString usage = "Usage: zembrik-transfer [--help | --version]\n";
    const QString version = "zembrik-transfer " ZEMBRIK_VERSION "\n";
    QTest::newRow("--help with a display")
        << QStringList{"--help"} << x11 << false << 0 << usage << "";
    QTest::newRow("--help without a display")
        << QStringList{"--help"} << noDisplay << false << 0 << usage << "";
    QTest::newRow("--version without a display")
        << QStringList{"--version"} << noDisplay << false << 0 << version << "";
    QTest::newRow("an unknown option") << QStringList{"--verbose"} << x11 << false << 2 << ""
                                       << "'--verbose'";
    QTest::newRow("an unknown option, no display")
        << QStringList{"-h"} << noDisplay << false << 2 << ""
        << "'-h'";
    QTest::newRow("Qt's own options are not taken")
        << QStringList{"-platform", "offscreen"} << x11 << false << 2 << ""
        << "'-platform'";
    QTest::newRow("a folder name") << QStringList{"/tmp"} << x11 << false << 2 << ""
                                   << "'/tmp'";
    QTest::newRow("an empty argument") << QStringList{""} << x11 << false << 2 << ""
                                       << "''";
    QTest::newRow("two options") << QStringList{"--help", "--version"} << x11 << false << 2 << ""
                                 << "'--version'";
    QTest::newRow("an option after an unknown one")
        << QStringList{"--bogus", "--help"} << x11 << false << 2 << ""
        << "'--bogus'";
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
        addRowsWithoutArguments();
        addRowsWithArguments();
    }

    void readCommandLine_decidesBeforeAnyWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Environment, environment);
        QFETCH(bool, startWindows);
        QFETCH(int, exitStatus);
        QFETCH(QString, output);
        QFETCH(QString, problem);
        const CommandLineOutcome outcome = outcomeOf(arguments, environment);
        QCOMPARE(outcome.startWindows, startWindows);
        QCOMPARE(outcome.exitStatus, exitStatus);
        QVERIFY2(QString::fromStdString(outcome.output).startsWith(output), outcome.output.c_str());
        QCOMPARE(outcome.output.empty(), output.isEmpty());
        const QString error = QString::fromStdString(outcome.error);
        if (problem.isEmpty()) {
            QCOMPARE(error, QString());
        } else {
            QVERIFY2(error.contains(problem), qPrintable(error));
            QVERIFY2(error.startsWith("zembrik-transfer: "), qPrintable(error));
            QCOMPARE(error.count('\n'), 1); // one line, ended
            QVERIFY(error.endsWith('\n'));
        }
    }
};

QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
