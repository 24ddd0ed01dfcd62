// dunmere-cli's save-config, restore-config, backup and upgrade cut after each exchange, run in
// process on the virtual clock against the command's own simulated bus: from exchange k on the
// sensor is silent, or it answers "?" to exchange k, or the user presses Ctrl-C at exchange k.
// After every run the file on disk is the old one byte for byte or a whole new one, every
// parameter of the sensor holds its old value or the file's (for an upgrade: the one the new
// firmware gave it), and a run that says it succeeded did.

#include "VirtualClockFixture.h"
#include "../firmware/FirmwareFiles.h"
#include "app/cli/CliBus.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliInterrupt.h"
#include "app/cli/CliOptions.h"
#include "sim/SimBus.h"
#include "sim/VirtualSensor.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace dunmere;
using namespace dunmere::test;

namespace {

const QString Bus = QStringLiteral("1:89:Q8900017:Mixer 2");

enum class Cut { None, Silent, Question, Interrupt };

const char* cutName(Cut cut)
{
    switch (cut) {
    case Cut::None: return "uncut";
    case Cut::Silent: return "silent after exchange";
    case Cut::Question: return "\"?\" to the exchange after";
    case Cut::Interrupt: return "Ctrl-C at exchange";
    }
    return "";
}

using Parameters = QMap<int, QByteArray>;

Parameters parametersOf(sim::VirtualSensor& sensor)
{
    Parameters values;
    const auto& store = sensor.parameters();
    for (int n = 0; n < 256; ++n)
        if (store.has(n))
            values.insert(n, store.value(n));
    return values;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A whole saved file as the uncut save wrote it: every line there, each value given unless
// the sensor answered "?" for it (a value it does not have is empty). The readings of the
// moment (temperatures, frequency) may differ, and so does the date.
bool sameLines(const QByteArray& file, const QByteArray& whole, Cut cut)
{
    const QString a = QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData()), file.size() / 2);
    const QString b = QString::fromUtf16(reinterpret_cast<const char16_t*>(whole.constData()), whole.size() / 2);
    const QStringList lines = a.split(QStringLiteral("\r\n"));
    const QStringList wholeLines = b.split(QStringLiteral("\r\n"));
    if (lines.size() != wholeLines.size())
        return false;
    const QString eq = QStringLiteral(" = ");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 4)
            continue;
        const qsizetype at = wholeLines[i].indexOf(eq);
        if (at < 0) {
            if (lines[i] != wholeLines[i])
                return false;
            continue;
        }
        const qsizetype valueAt = at + eq.size();
        const bool empty = lines[i].size() == valueAt;
        if (!lines[i].startsWith(wholeLines[i].left(valueAt)) || (empty && cut != Cut::Question && wholeLines[i].size() > valueAt))
            return false;
    }
    return true;
}

// One file descriptor of this process pointed at a file for the length of a run.
class Redirect {
public:
    Redirect(int fd, const QString& path, int flags) : fd_(fd), saved_(::dup(fd))
    {
        const int file = ::open(path.toLocal8Bit().constData(), flags, 0600);
        ::dup2(file, fd_);
        ::close(file);
    }
    ~Redirect()
    {
        ::dup2(saved_, fd_);
        ::close(saved_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

private:
    int fd_;
    int saved_;
};

struct Run {
    int status = -1;
    QString out;
    QString err;
    Parameters before;  // the sensor's as the command found it
    Parameters after;   // and as the command left it
    QByteArray firmware;  // the firmware it runs afterwards
    QList<QByteArray> commands;  // as the sensor heard them
    int exchanges = 0;
};

using Setup = std::function<void(sim::VirtualSensor&)>;

// Parameters of the sensor set otherwise than the demonstration sensor has them.
Setup changing(const Parameters& changed)
{
    return [changed](sim::VirtualSensor& sensor) {
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            sensor.parameters().set(it.key(), it.value());
    };
}

}  // namespace

class TestCliInterrupted : public QObject {
    Q_OBJECT

    QTemporaryDir data_;
    QTemporaryDir files_;

    // The command on a fresh simulated bus, its sensor set up first, cut after exchange k.
    Run run(const QStringList& arguments, Cut cut, int k, const Setup& setup = {})
    {
        VirtualClockScope time;
        Run r;
        cli::CliBus::setSimulatedBusObserver([&](sim::SimBus& bus) {
            sim::VirtualSensor* sensor = bus.sensorAt(1);
            if (setup)
                setup(*sensor);
            r.before = r.after = parametersOf(*sensor);
            r.firmware = sensor->firmwareText();
            const auto cutAfter = [&bus, &r, cut, k](int done) {
                if (cut == Cut::Silent && done == k)
                    bus.setSensorFaults(1, sim::FaultSet{.silence = true});
                else if (cut == Cut::Question)
                    bus.setSensorFaults(1, sim::FaultSet{.refuse = done == k});
                else if (cut == Cut::Interrupt && done == k)
                    std::raise(SIGINT);
            };
            cutAfter(0);
            QObject::connect(&bus, &sim::SimBus::frameHandled, &bus, [&r, sensor, cutAfter](const QByteArray& command) {
                r.after = parametersOf(*sensor);
                r.firmware = sensor->firmwareText();
                r.commands << command;
                cutAfter(++r.exchanges);
            });
        });
        const QString out = files_.filePath(QStringLiteral("out.txt"));
        const QString err = files_.filePath(QStringLiteral("err.txt"));
        const QString in = files_.filePath(QStringLiteral("in.txt"));
        QFile answers(in);
        if (answers.open(QIODevice::WriteOnly))
            answers.write("y\n");
        answers.close();
        {
            std::fflush(stdout);
            std::fflush(stderr);
            const Redirect input(0, in, O_RDONLY);
            const Redirect output(1, out, O_WRONLY | O_CREAT | O_TRUNC);
            const Redirect errors(2, err, O_WRONLY | O_CREAT | O_TRUNC);
            std::clearerr(stdin);
            const cli::ParseResult parsed = cli::parseOptions(QStringList{QStringLiteral("--simulate=") + Bus} + arguments);
            r.status = parsed.error.isEmpty() ? cli::runCommand(parsed.options) : -2;
            std::fflush(stdout);
            std::fflush(stderr);
        }
        cli::CliBus::setSimulatedBusObserver({});
        std::signal(SIGINT, SIG_IGN);
        r.out = QString::fromLocal8Bit(contents(out));
        r.err = QString::fromLocal8Bit(contents(err));
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(data_.isValid() && files_.isValid());
        // A Ctrl-C that no command is waiting for must not end the test.
        std::signal(SIGINT, SIG_IGN);
        qputenv("ALLUSERSPROFILE", data_.path().toLocal8Bit());
    }

    // A backup answers the replace question itself; save-config is answered yes.
    void saveAndBackupKeepTheOldFileUnlessTheNewIsWhole_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("save-config") << false;
        QTest::newRow("backup") << true;
    }

    void saveAndBackupKeepTheOldFileUnlessTheNewIsWhole()
    {
        QFETCH(bool, backup);
        const QString dir = files_.filePath(QStringLiteral("backup"));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(QStringLiteral("Q8900017.txt"));
        const QStringList arguments = backup ? QStringList{QStringLiteral("backup"), dir}
                                             : QStringList{QStringLiteral("save-config"), QStringLiteral("1"), path};
        const QByteArray old("an earlier good file\r\n");
        const auto runOver = [&](Cut cut, int k) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(old);
            f.close();
            QFile::remove(path + QStringLiteral(".incomplete"));
            return run(arguments, cut, k);
        };
        const Run whole = runOver(Cut::None, -1);
        QCOMPARE(whole.status, 0);
        const QByteArray complete = contents(path);
        QVERIFY(complete.size() > old.size());
        QVERIFY(whole.exchanges > 30);

        for (Cut cut : {Cut::Silent, Cut::Question, Cut::Interrupt}) {
            for (int k = 0; k < whole.exchanges; ++k) {
                const Run r = runOver(cut, k);
                const QString where = QStringLiteral("%1 %2").arg(QLatin1String(cutName(cut))).arg(k);
                const QByteArray now = contents(path);
                QVERIFY2(now == old || sameLines(now, complete, cut), qPrintable(where));
                QVERIFY2((r.status == 0) == (now != old), qPrintable(where + QLatin1Char('\n') + r.out + r.err));
                if (r.status != 0)
                    QVERIFY2(!r.err.isEmpty() || !r.out.isEmpty(), qPrintable(where));
                QVERIFY2(r.after == r.before, qPrintable(where));
                if (cut == Cut::Interrupt && r.status != 0)
                    QVERIFY2(r.err.contains(QLatin1String(cli::InterruptedText)), qPrintable(where + QLatin1Char('\n') + r.err));
            }
        }
    }

    void restoreLeavesEachParameterOldOrAsTheFileHasIt()
    {
        const QString path = files_.filePath(QStringLiteral("restore.txt"));
        QFile::remove(path);
        QCOMPARE(run({QStringLiteral("save-config"), QStringLiteral("1"), path}, Cut::None, -1).status, 0);
        // The sensor as it is before the restore: the file's values in some parameters changed.
        const Parameters changed{{8, "30.00"}, {7, "5.00"}, {21, "40.00"}, {2, "0.3100"}, {3, "-3.00"}};
        const QStringList restore{QStringLiteral("restore-config"), QStringLiteral("1"), path};
        const Run whole = run(restore, Cut::None, -1, changing(changed));
        QCOMPARE(whole.status, 0);
        const Parameters fromFile = whole.after;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            QVERIFY2(fromFile.value(it.key()).toDouble() != it.value().toDouble(), qPrintable(QString::number(it.key())));

        for (Cut cut : {Cut::Silent, Cut::Question, Cut::Interrupt}) {
            for (int k = 0; k < whole.exchanges; ++k) {
                const Run r = run(restore, cut, k, changing(changed));
                const QString where = QStringLiteral("%1 %2").arg(QLatin1String(cutName(cut))).arg(k);
                for (auto it = r.after.cbegin(); it != r.after.cend(); ++it) {
                    const double now = it.value().toDouble();
                    QVERIFY2(it.value() == r.before.value(it.key()) || now == r.before.value(it.key()).toDouble()
                                 || now == fromFile.value(it.key()).toDouble(),
                             qPrintable(QStringLiteral("%1: parameter %2 = %3").arg(where).arg(it.key()).arg(QString::fromLatin1(it.value()))));
                }
                // Success is only said of a sensor that holds the whole file.
                if (r.status == 0) {
                    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
                        QVERIFY2(r.after.value(it.key()).toDouble() == fromFile.value(it.key()).toDouble(), qPrintable(where));
                } else {
                    QVERIFY2(!r.err.isEmpty() || !r.out.isEmpty(), qPrintable(where));
                }
                if (cut == Cut::Interrupt && r.status != 0)
                    QVERIFY2(r.err.contains(QLatin1String(cli::InterruptedText)), qPrintable(where + QLatin1Char('\n') + r.err));
            }
        }
    }

    // The blocks of the image are one step repeated 512 times: every 32nd of them is cut, and
    // every exchange before and after them.
    void upgradeLeavesEachParameterOldOrAsTheNewFirmwareSetIt()
    {
        const QString file = writeFile(files_, QStringLiteral("three.fw"), firmwareContainer(ThreeImageIndex, threeImages()));
        const QList<int> resets{7, 14};
        // Set away from their factory values, which the new firmware puts back.
        const Setup resetting = [&](sim::VirtualSensor& sensor) {
            changing({{7, "5.00"}, {14, "5.0"}})(sensor);
            sensor.parameters().store();
            sensor.setUpgradeResets(resets);
        };
        const QStringList upgrade{QStringLiteral("upgrade"), QStringLiteral("1"), file, QStringLiteral("--yes")};
        // What the new firmware sets those parameters to, when nothing writes them back.
        const Run reset = run(upgrade, Cut::None, -1, resetting);
        QCOMPARE(reset.firmware, QByteArray("QX0089 v1.13"));
        for (int p : resets)
            QVERIFY(reset.after.value(p) != reset.before.value(p));

        const QStringList restoring = upgrade + QStringList{QStringLiteral("--restore-config")};
        const Run whole = run(restoring, Cut::None, -1, resetting);
        QCOMPARE(whole.status, 0);
        QCOMPARE(whole.after, whole.before);
        int block = 0;
        QList<int> cuts;
        for (int k = 0; k < whole.exchanges; ++k) {
            const bool isBlock = whole.commands.value(k).size() > 100;
            if (!isBlock || block++ % 32 == 0)
                cuts << k;
        }
        for (Cut cut : {Cut::Silent, Cut::Question, Cut::Interrupt}) {
            for (int k : cuts) {
                const Run r = run(restoring, cut, k, resetting);
                const QString where = QStringLiteral("%1 %2").arg(QLatin1String(cutName(cut))).arg(k);
                bool allOld = true;
                for (auto it = r.after.cbegin(); it != r.after.cend(); ++it) {
                    const bool old = it.value() == r.before.value(it.key());
                    QVERIFY2(old || (resets.contains(it.key()) && it.value() == reset.after.value(it.key())),
                             qPrintable(QStringLiteral("%1: parameter %2 = %3").arg(where).arg(it.key()).arg(QString::fromLatin1(it.value()))));
                    allOld = allOld && old;
                }
                QVERIFY2(r.firmware == "QX0089 v1.12" || r.firmware == "QX0089 v1.13", qPrintable(where));
                // Success is said of a sensor on the new firmware with its settings as they were.
                if (r.status == 0)
                    QVERIFY2(r.firmware == "QX0089 v1.13" && allOld, qPrintable(where + QLatin1Char('\n') + r.out + r.err));
                else
                    QVERIFY2(!r.err.isEmpty() || !r.out.isEmpty(), qPrintable(where));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCliInterrupted)
#include "tst_cliinterrupted.moc"
