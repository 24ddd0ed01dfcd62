// dunmere-cli as a black box on its in-process simulated bus, in real time: the search's
// output lines, the exit statuses, the \xNN escapes of command, the --trace lines, the
// demonstration bus, the pages' captions in the user's language, the JSON document of every
// command and the progress line on a terminal. The procedures behind the commands are tested on the virtual
// clock in tests/sensor and tests/pages; TCP and serial buses are left to the transport tests.

#include "CliRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace dunmere::test;

namespace {

// The description handed to --simulate in most tests. The search test expects two sensors from it:
// address 1 with Q8900017 "Mixer 2", and address 5.
const QString Bus = QStringLiteral("5:45,1:89:Q8900017:Mixer 2");

}  // namespace

// Each slot starts the command-line program as a separate process through run, and then checks its
// status and its standard output and error.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void searchPrintsOneLinePerSensorInAddressOrder();
    void exitStatus_data();
    void exitStatus();
    void commandTakesByteEscapes();
    void traceShowsEveryFrame();
    void simulateAloneIsTheDemonstrationBus();
    void firstCommandsWithoutABus_data();
    void firstCommandsWithoutABus();
    void desktopProgramSaysItsVersionWithoutADisplay();
    void configUnderThePagesCaptions_data();
    void configUnderThePagesCaptions();
    void jsonCoversEveryCommandOfTheHelp();
    void jsonForEveryCommand_data();
    void jsonForEveryCommand();
    void progressOnlyOnATerminal();

private:
    CliRun run(const QStringList& arguments, const QString& dataFolder = {}, bool stderrOnTerminal = false);
    // Used as the data folder by every run that is not given one of its own.
    QTemporaryDir dataFolder_;
    // Holds the files that commands write and read, shared by all rows, so that a later JSON row
    // can read what an earlier row wrote.
    QTemporaryDir files_;
};

// Runs once before all the slots. It writes the points file read by the fit-moisture and fit-brix
// rows.
void TestCli::initTestCase()
{
    QVERIFY(dataFolder_.isValid());
    // Points the fits take: four rows the rules accept.
    QFile points(files_.filePath(QStringLiteral("points.txt")));
    QVERIFY(points.open(QIODevice::WriteOnly));
    points.write("include;date;unscaled;lab\n1;2026-01-05;20;2.5\n1;2026-01-06;35;5.1\n1;2026-01-07;50;7.4\n"
                 "1;2026-01-08;65;10.2\n");
}

// Starts the program with CliRunner's environment and polls every 50 ms for up to 60 s. When the
// caller asks, standard error goes to a pseudo-terminal, and what arrives there is appended to
// err. It returns an empty CliRun if the terminal cannot be set up or the program is still running
// at the deadline.
CliRun TestCli::run(const QStringList& arguments, const QString& dataFolder, bool stderrOnTerminal)
{
    QProcess process;
    // By default an empty data folder: the shipped texts, nothing of the user's.
    const CliRunner runner(QStringLiteral(DUNMERE_CLI), dataFolder.isEmpty() ? dataFolder_.path() : dataFolder);
    process.setProcessEnvironment(runner.environment());
    // Standard error on a pseudo-terminal, as when a person runs the program.
    int terminal = -1;
    if (stderrOnTerminal) {
        // posix_openpt gives the controlling side; grantpt and unlockpt must both succeed before
        // the other side, named by ptsname, can be opened.
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
            return {};
        // Without O_NONBLOCK, drain's read would block when no bytes are waiting, and the polling
        // loop would stall.
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        const QByteArray side = ptsname(terminal);
        // Runs in the child after fork and before exec, so only the child's standard error is
        // replaced. O_NOCTTY keeps the terminal from becoming the child's controlling terminal.
        // side is captured by value because the modifier runs in another process.
        process.setChildProcessModifier([side] {
            const int fd = ::open(side.constData(), O_RDWR | O_NOCTTY);
            ::dup2(fd, STDERR_FILENO);
        });
    }
    QByteArray terminalBytes;
    // Drained as it comes, so the program never waits on a full terminal.
    auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; terminal >= 0 && (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
            terminalBytes.append(buffer, n);
    };
    process.start(QStringLiteral(DUNMERE_CLI), arguments);
    QDeadlineTimer deadline(60000);
    while (!process.waitForFinished(50) && !deadline.hasExpired())
        drain();
    // One more drain after exit picks up bytes written just before the program ended.
    drain();
    if (terminal >= 0)
        ::close(terminal);
    // Still running at the deadline: an empty result; QProcess's destructor then kills the
    // process.
    if (process.state() != QProcess::NotRunning)
        return {};
    CliRun r = CliRunner::result(process);
    r.err += QString::fromUtf8(terminalBytes);
    return r;
}

void TestCli::searchPrintsOneLinePerSensorInAddressOrder()
{
    const CliRun r = run({QStringLiteral("--simulate"), Bus, QStringLiteral("--search-speed"), QStringLiteral("200"),
                       QStringLiteral("search")});
    // Status 0 and exactly two lines, address 1 before address 5. The first line is checked field
    // by field. Of the second, only its field count, its address and its fifth field are checked.
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("1\tQ8900017\tMixer 2\tQX0089 v1.12\t89\t1.12"));
    const QStringList second = lines[1].split(QLatin1Char('\t'));
    QCOMPARE(second.size(), 6);
    QCOMPARE(second[0], QStringLiteral("5"));
    QCOMPARE(second[4], QStringLiteral("45"));
}

// Status 0 for successes, help, and a reply that reports a missing parameter; 1 for an address
// that does not answer; 2 for every row whose arguments the program refuses.
void TestCli::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("good read") << QStringList{"--simulate", Bus, "read", "1", "64", "50"} << 0;
    QTest::newRow("missing parameter is a reply") << QStringList{"--simulate", Bus, "read", "5", "46"} << 0;
    QTest::newRow("silent address") << QStringList{"--simulate", Bus, "action", "9", "1"} << 1;
    QTest::newRow("no bus") << QStringList{"search"} << 2;
    QTest::newRow("two buses") << QStringList{"--simulate", Bus, "--tcp", "127.0.0.1:1", "search"} << 2;
    QTest::newRow("address out of range") << QStringList{"--simulate", Bus, "read", "17", "64"} << 2;
    QTest::newRow("unknown command") << QStringList{"--simulate", Bus, "reboot"} << 2;
    QTest::newRow("bad sensor list") << QStringList{"--simulate", "1:89,1:77", "search"} << 2;
    QTest::newRow("text to a number parameter") << QStringList{"--simulate", Bus, "write", "1", "7", "high"} << 2;
    QTest::newRow("index beyond the list") << QStringList{"--simulate", Bus, "write", "1", "5", "3"} << 2;
    QTest::newRow("output span end beyond 100 %") << QStringList{"--simulate", Bus, "write", "1", "8", "99999"} << 2;
    QTest::newRow("more than a sensor holds") << QStringList{"--simulate", Bus, "write", "1", "2", "1e30"} << 2;
    QTest::newRow("malformed escape") << QStringList{"--simulate", Bus, "command", "1", "P\\x0"} << 2;
    QTest::newRow("program help") << QStringList{"--help"} << 0;
    QTest::newRow("command help") << QStringList{"watch", "--help"} << 0;
    QTest::newRow("language config.ini lacks") << QStringList{"--simulate", Bus, "--language", "42", "config", "1"} << 2;
    QTest::newRow("simulate without a command") << QStringList{"--simulate"} << 2;
    QTest::newRow("two buses for one sensor") << QStringList{"--tcp", "127.0.0.1:1", "--tcp", "127.0.0.1:2", "read", "1", "64"} << 2;
}

void TestCli::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const CliRun r = run(arguments);
    QVERIFY2(r.status == status, qPrintable(QStringLiteral("status %1: %2%3").arg(r.status).arg(r.out, r.err)));
    // A refusal with status 2 must also explain itself on standard error.
    if (status == 2)
        QVERIFY(!r.err.isEmpty());
}

void TestCli::commandTakesByteEscapes()
{
    // The C++ literal passes the text P\x01; the program turns the escape into a byte. The
    // malformed-escape row, with a single hex digit, gets status 2.
    const CliRun r = run({QStringLiteral("--simulate"), Bus, QStringLiteral("command"), QStringLiteral("1"),
                       QStringLiteral("P\\x01")});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("Q8900017 Mixer 2")), qPrintable(r.out));
}

void TestCli::traceShowsEveryFrame()
{
    const CliRun r = run({QStringLiteral("--simulate"), Bus, QStringLiteral("--trace"), QStringLiteral("read"),
                       QStringLiteral("1"), QStringLiteral("64")});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With --trace the frames go to standard error: exactly one sent line and one reply line for a
    // single read.
    QCOMPARE(lines.size(), 2);
    // Time, direction, address, frame code, text: R64 to address 1, the reply from it.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} >  1   1  R64$")).match(lines[0]).hasMatch(),
             qPrintable(lines[0]));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} <  1   2  \\S+$")).match(lines[1]).hasMatch(),
             qPrintable(lines[1]));
}

// --simulate with no description after it, followed directly by the command.
void TestCli::simulateAloneIsTheDemonstrationBus()
{
    // The window's demonstration bus: the same sensors, names and identities.
    const CliRun r = run({QStringLiteral("--simulate"), QStringLiteral("--search-speed"), QStringLiteral("200"),
                       QStringLiteral("search")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("1\tQ8904213\tMixer 1 inlet\tQX0089 v1.12\t89\t1.12\n"
                                   "2\tQ7705226\tBin 3 outlet\tQX0077 v2.10\t77\t2.10\n"
                                   "5\tQ4509122\tConveyor belt\tQX0045 v1.60\t45\t1.60\n"));
}

void TestCli::firstCommandsWithoutABus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("pattern");
    // With no arguments the output must end with the hint line; the version must be the whole
    // output.
    QTest::newRow("nothing at all") << QStringList{} << "Try: dunmere-cli --simulate search\n$";
    QTest::newRow("version") << QStringList{"--version"} << "^dunmere-cli \\d+\\.\\d+\n$";
}

void TestCli::firstCommandsWithoutABus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, pattern);
    const CliRun r = run(arguments);
    QCOMPARE(r.status, 0);
    QVERIFY2(QRegularExpression(pattern).match(r.out).hasMatch(), qPrintable(r.out));
}

void TestCli::desktopProgramSaysItsVersionWithoutADisplay()
{
#ifndef DUNMERE_GUI
    QSKIP("dunmere is not built");
#else
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these three variables removed, Qt has no display to connect to, so the program must
    // answer --version before it needs one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(DUNMERE_GUI), {QStringLiteral("--version")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    const QString version = QString::fromLatin1(process.readAllStandardOutput());
    QVERIFY2(QRegularExpression(QStringLiteral("^dunmere \\d+\\.\\d+\n$")).match(version).hasMatch(), qPrintable(version));
    // The same version as the command line's.
    QCOMPARE(run({QStringLiteral("--version")}).out, QStringLiteral("dunmere-cli ") + version.mid(8));
#endif
}

void TestCli::configUnderThePagesCaptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("configLanguage");  // Settings/Language of the user's config.ini; -1 none
    QTest::addColumn<QString>("line");
    // configLanguage -1 writes no config.ini. The rows cover the default language, --language, the
    // language chosen in config.ini, --language overriding config.ini, and --names printing
    // control names in place of captions.
    QTest::newRow("English") << QStringList{} << -1 << "\n  Output Type = 4-20mA\n";
    QTest::newRow("German by option") << QStringList{"--language", "1"} << -1 << "\n  Ausgangstyp = 4-20mA\n";
    QTest::newRow("German as the window") << QStringList{} << 1 << "\n  Ausgangstyp = ";
    QTest::newRow("option over config.ini") << QStringList{"--language", "0"} << 1 << "\n  Output Type = ";
    QTest::newRow("control names") << QStringList{"--names"} << -1 << "\nListOPType = 4-20mA\n";
}

void TestCli::configUnderThePagesCaptions()
{
    QFETCH(QStringList, options);
    QFETCH(int, configLanguage);
    QFETCH(QString, line);
    QTemporaryDir folder;
    if (configLanguage >= 0) {
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Quelmar/Dunmere")));
        QFile ini(folder.path() + QStringLiteral("/Quelmar/Dunmere/config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Settings]\r\nLanguage=%1\r\n[Language0]\r\nLangLanguage=Language\r\n"
                                 "LangOPType=Output Type\r\n[Language1]\r\nLangLanguage=Sprache\r\n"
                                 "LangOPType=Ausgangstyp\r\n")
                      .arg(configLanguage)
                      .toUtf8());
    }
    const CliRun r = run(QStringList{QStringLiteral("--simulate")} + options + QStringList{QStringLiteral("config"), QStringLiteral("1")},
                      configLanguage >= 0 ? folder.path() : QString());
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(line), qPrintable(r.out));
}

namespace {

// One run of every command the help names, with --json and without. Files go to a folder of
// the test's own; a row may read what an earlier row wrote. "same" says the readable run gives
// the same facts (not so where values change with time).
struct JsonCase {
    const char* row;
    QStringList arguments;
    QStringList keys;
    bool same = true;
};

// f is the files folder. Order matters: save-config comes before restore-config and diff-config,
// backup before check, and log before log-to-csv. The fit rows read the points file from
// initTestCase.
QList<JsonCase> jsonCases(const QString& f)
{
    return {
        {"search", {"search"}, {"sensors"}},
        {"read", {"read", "1", "64", "50"}, {"address", "values"}},
        {"write", {"write", "1", "8", "17.5"}, {"address", "parameter", "name", "value", "reply"}},
        {"command", {"command", "1", "P\\x01"}, {"address", "text", "reply"}},
        {"action", {"action", "1", "4"}, {"address", "code", "reply"}},
        {"snapshot", {"snapshot", "1"}, {"address", "values"}},
        {"rename", {"rename", "1", "Mixer 3"}, {"address", "name", "outcome"}},
        {"move", {"move", "5", "6"}, {"address", "newAddress", "outcome"}},
        {"watch", {"watch", "1", "--count", "2"}, {"address", "value", "temperature", "failed"}, false},
        {"config", {"config", "1"}, {"address", "values"}},
        {"diag", {"diag", "1"}, {"address", "values"}, false},
        {"measure", {"measure", "1", "air"}, {"address", "values"}, false},
        {"autocal", {"autocal", "1"}, {"address"}, false},
        {"factory-reset", {"factory-reset", "1"}, {"address", "messages"}},
        {"adapters", {"adapters", "list"}, {"adapters"}},
        {"output-test", {"output-test", "1", "512"}, {"address", "values"}},
        {"save-config", {"save-config", "1", f + "/one.txt"}, {}},
        {"restore-config", {"restore-config", "1", f + "/one.txt"}, {}},
        {"diff-config", {"diff-config", f + "/one.txt", "1"}, {"lines"}},
        {"backup", {"backup", f + "/plant"}, {"sensors"}},
        {"check", {"check", f + "/plant"}, {"sensors"}},
        {"history", {"history", "1"}, {"sensor", "changes"}, false},
        {"report", {"report", f + "/bus.pdf"}, {"file", "written", "sensors"}, false},
        {"log", {"log", "1", "--out", f + "/data.log", "--duration", "2"}, {"file", "lines"}, false},
        {"sweep", {"sweep", "1"}, {"address", "points", "values"}, false},
        {"log-to-csv", {"log-to-csv", f + "/data.log", f + "/data.csv"}, {"log", "csv"}},
        {"health", {"health", "--seconds", "1", "1"}, {"seconds", "addresses", "bus", "hints"}, false},
        {"upgrade", {"upgrade", "1", f + "/no-such-image.bin", "--yes"}, {"address", "file", "status"}},
        {"fit-moisture", {"fit-moisture", f + "/points.txt"}, {"values", "rows"}},
        {"fit-brix", {"fit-brix", f + "/points.txt"}, {"values", "rows"}},
        {"calibrations", {"calibrations", "list"}, {}},
        {"write-calibration", {"write-calibration", "1", "--moisture", "Sand"}, {}},
        {"averaging", {"averaging", "1", "start"}, {"address", "reply"}},
        {"silent sensor", {"read", "9", "64"}, {"values"}},
        {"usage error", {"read", "17", "64"}, {}},
    };
}

// Every string and number in a document, as text.
void collectValues(const QJsonValue& value, QSet<QString>& into)
{
    // Only values are collected, never keys. A number goes in as QString::number of its double, so
    // 17.5 gives "17.5" and 50 gives "50".
    if (value.isString())
        into.insert(value.toString());
    else if (value.isDouble())
        into.insert(QString::number(value.toDouble()));
    else if (value.isBool())
        into.insert(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    // A string or number gives an empty object here, so the recursion stops at the leaves.
    const auto children = value.isArray() ? value.toArray().toVariantList() : value.toObject().toVariantMap().values();
    for (const QVariant& child : children)
        collectValues(QJsonValue::fromVariant(child), into);
}

}  // namespace

// Reads the help: a line that ends in ':' and contains "ommands" (so "Commands:" or "commands:")
// opens a section, and a blank line closes it. Each line inside it indented by exactly two spaces
// gives its first word. Every command listed must be the first argument of some JSON case.
void TestCli::jsonCoversEveryCommandOfTheHelp()
{
    const CliRun help = run({QStringLiteral("--help")});
    QSet<QString> listed;
    bool inCommands = false;
    for (const QString& line : help.out.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char(':')) && line.contains(QStringLiteral("ommands")))
            inCommands = true;
        else if (line.isEmpty())
            inCommands = false;
        else if (inCommands && line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")))
            listed.insert(line.trimmed().section(QLatin1Char(' '), 0, 0));
    }
    QSet<QString> tried;
    for (const JsonCase& c : jsonCases(files_.path()))
        tried.insert(c.arguments.first());
    // Requires more than 20 commands, so a change to the help layout that leaves the set empty
    // cannot pass the comparison below.
    QVERIFY(listed.size() > 20);
    QCOMPARE(listed - tried, QSet<QString>());
}

void TestCli::jsonForEveryCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("same");
    for (const JsonCase& c : jsonCases(files_.path()))
        QTest::newRow(c.row) << c.arguments << c.keys << c.same;
}

// Each row runs twice, once readable with --names and once with --json, and both runs must end
// with the same status. Every document must be a JSON object holding the row's keys.
void TestCli::jsonForEveryCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, keys);
    QFETCH(bool, same);
    const QStringList bus{QStringLiteral("--simulate"), Bus, QStringLiteral("--search-speed"), QStringLiteral("200")};
    const CliRun plain = run(bus + QStringList{QStringLiteral("--names")} + arguments);
    const CliRun r = run(bus + QStringList{QStringLiteral("--json")} + arguments);
    QVERIFY2(r.status == plain.status, qPrintable(QStringLiteral("status %1: %2%3").arg(r.status).arg(r.out, r.err)));
    const QString command = arguments.first();
    // One document, or for watch and log one per line.
    const bool lines = command == QLatin1String("watch") || command == QLatin1String("log");
    // For watch and log, every non-empty line is a document of its own; otherwise the whole output
    // is one document.
    const QStringList documents = lines ? r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList{r.out};
    QVERIFY2(!documents.isEmpty(), qPrintable(r.err));
    QSet<QString> values;
    QJsonObject last;
    for (const QString& text : documents) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), qPrintable(text));
        last = document.object();
        collectValues(last, values);
        for (const QString& key : keys)
            QVERIFY2(last.contains(key) || (lines && last.contains(QStringLiteral("command"))), qPrintable(key + QStringLiteral(" in ") + text));
    }
    // watch's last document is not required to name its command.
    if (command != QLatin1String("watch"))
        QCOMPARE(last.value(QStringLiteral("command")).toString(), command);
    // A failing run must put its reason in the document's "error" field.
    if (r.status != 0) {
        QVERIFY2(!last.value(QStringLiteral("error")).toString().isEmpty(), qPrintable(r.out));
        QVERIFY(!last.value(QStringLiteral("error")).toString().contains(QStringLiteral("standard error")));
    }
    // Rows marked not same stop here, since their values change from run to run.
    if (!same)
        return;
    // What the readable run printed, field by field, is in the document: a sentence by its numbers.
    static const QRegularExpression separators(QStringLiteral("\t| = "));
    static const QRegularExpression numbers(QStringLiteral("\\d+(\\.\\d+)?"));
    // Each readable line is split on tabs or " = ". A line that is itself a value is skipped. A
    // line with no separator that is not a value is checked by its numbers instead: "read 3 of 4"
    // gives the tokens 3 and 4. Each token, trimmed and without " [set]", must be a value; empty
    // tokens pass.
    for (const QString& line : plain.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList tokens = line.split(separators);
        if (values.contains(line))
            continue;
        if (tokens.size() == 1 && !values.contains(line.trimmed())) {
            tokens.clear();
            for (const auto& match : numbers.globalMatch(line))
                tokens << match.captured();
        }
        for (QString token : tokens) {
            token = token.trimmed().remove(QStringLiteral(" [set]"));
            QVERIFY2(token.isEmpty() || values.contains(token), qPrintable(QStringLiteral("\"%1\" of \"%2\" not in %3").arg(token, line, r.out)));
        }
    }
}

void TestCli::progressOnlyOnATerminal()
{
    const QStringList search{QStringLiteral("--simulate"), Bus, QStringLiteral("--search-speed"), QStringLiteral("200"),
                             QStringLiteral("search")};
    // On a terminal, standard error must carry the progress up to "address 16 of 16", while
    // standard output still holds only the two search lines.
    const CliRun onTerminal = run(search, {}, true);
    QCOMPARE(onTerminal.status, 0);
    QVERIFY2(onTerminal.err.contains(QStringLiteral("address 16 of 16")), qPrintable(onTerminal.err));
    QCOMPARE(onTerminal.out.count(QLatin1Char('\n')), 2);
    const CliRun onPipe = run(search);
    QCOMPARE(onPipe.status, 0);
    // On a pipe, standard error stays empty.
    QCOMPARE(onPipe.err, QString());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
