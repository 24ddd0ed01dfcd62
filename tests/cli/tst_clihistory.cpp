// dunmere-cli and the sensor history as a black box: writes through the command line against
// a running dunmere-sim (TCP on 127.0.0.1, so the sensor keeps its values from one command to
// the next) leave their rows with the value before, the value sent, the reply and the
// procedure; configurations read by backup are stored once while unchanged; history,
// history snapshots and history restore read them back, and a restore sends exactly the
// values that differ. The store and the recorder are tested on the virtual clock in
// tests/history.

#include "CliRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace dunmere::test;

namespace {

const QString Identity = QStringLiteral("Q8900017");

}  // namespace

class TestCliHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void writesLeaveTheirRows();
    void snapshotsAreStoredOnceWhileUnchanged();
    void restoreSendsExactlyTheDifferingValues();
    void restoreConfigStoresTheConfigurationAfterIt();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();

private:
    CliRun run(const QStringList& arguments) const
    {
        return CliRunner(QStringLiteral(DUNMERE_CLI), dataFolder_.path()).run(arguments);
    }
    // A short probe time-out: the backups' searches ask 15 empty addresses.
    CliRun onBus(const QStringList& arguments) const
    {
        return run(QStringList{QStringLiteral("--tcp"), tcp_, QStringLiteral("--search-speed"), QStringLiteral("100")} + arguments);
    }
    static QJsonObject json(const CliRun& r) { return QJsonDocument::fromJson(r.out.toUtf8()).object(); }
    // The rows of the sensor, newest first, as --json gives them.
    QJsonArray changes() const { return json(run({QStringLiteral("--json"), QStringLiteral("history"), Identity}))[QStringLiteral("changes")].toArray(); }
    QJsonArray snapshots() const
    {
        return json(run({QStringLiteral("--json"), QStringLiteral("history"), QStringLiteral("snapshots"), Identity}))
            [QStringLiteral("snapshots")].toArray();
    }

    QProcess sim_;
    QString tcp_;
    QTemporaryDir dataFolder_;
    QTemporaryDir files_;
};

void TestCliHistory::initTestCase()
{
#ifndef DUNMERE_SIM
    QSKIP("dunmere-sim is not built");
#else
    sim_.start(QStringLiteral(DUNMERE_SIM), {QStringLiteral("--sensors"), QStringLiteral("1:89:Q8900017:Mixer 2"),
                                             QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"),
                                             QStringLiteral("--baud"), QStringLiteral("115200")});
    QVERIFY(sim_.waitForStarted());
    QString output;
    QDeadlineTimer deadline(10000);
    while (!output.contains(QStringLiteral("ready")) && !deadline.hasExpired()) {
        sim_.waitForReadyRead(200);
        output += QString::fromLatin1(sim_.readAllStandardOutput());
    }
    tcp_ = QRegularExpression(QStringLiteral("tcp: (127\\.0\\.0\\.1:\\d+)")).match(output).captured(1);
    QVERIFY(!tcp_.isEmpty());
#endif
}

void TestCliHistory::cleanupTestCase()
{
    sim_.kill();
    sim_.waitForFinished();
}

void TestCliHistory::writesLeaveTheirRows()
{
    // The backup reads the configuration in full: what the next write finds as its value before.
    QCOMPARE(onBus({QStringLiteral("backup"), files_.path()}).status, 0);
    CliRun r = onBus({QStringLiteral("write"), QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("4")});
    QCOMPARE(r.status, 0);
    r = onBus({QStringLiteral("write"), QStringLiteral("1"), QStringLiteral("99"), QStringLiteral("1")});
    QCOMPARE(r.status, 2);  // not a parameter the program writes: nothing sent, no row
    r = onBus({QStringLiteral("command"), QStringLiteral("1"), QStringLiteral("W99 1")});
    QCOMPARE(r.status, 0);
    const QJsonArray rows = changes();
    QCOMPARE(rows.size(), 2);
    const QJsonObject write = rows.at(1).toObject();
    QCOMPARE(write[QStringLiteral("parameter")].toInt(), 13);
    QCOMPARE(write[QStringLiteral("sent")].toString(), QStringLiteral("4"));
    QCOMPARE(write[QStringLiteral("before")].toString(), QStringLiteral("0"));
    QCOMPARE(write[QStringLiteral("outcome")].toString(), QStringLiteral("answered"));
    QCOMPARE(write[QStringLiteral("procedure")].toString(), QStringLiteral("cli-write"));
    QCOMPARE(write[QStringLiteral("bus")].toString(), tcp_);
    const QJsonObject refused = rows.at(0).toObject();
    QCOMPARE(refused[QStringLiteral("outcome")].toString(), QStringLiteral("refused"));
    QCOMPARE(refused[QStringLiteral("procedure")].toString(), QStringLiteral("cli-command"));

    // By address, without a bus: the sensor the history last saw there; and in plain lines.
    r = run({QStringLiteral("history"), QStringLiteral("1")});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].split(u'\t').mid(2, 3), (QStringList{QStringLiteral("13"), lines[1].split(u'\t')[3], QStringLiteral("0")}));
    QVERIFY(json(run({QStringLiteral("--json"), QStringLiteral("history"), Identity, QStringLiteral("--since"),
                      QStringLiteral("2999-01-01")}))[QStringLiteral("changes")].toArray().isEmpty());
}

void TestCliHistory::snapshotsAreStoredOnceWhileUnchanged()
{
    QCOMPARE(onBus({QStringLiteral("backup"), files_.path()}).status, 0);  // after the write above
    const int before = snapshots().size();
    QCOMPARE(onBus({QStringLiteral("backup"), files_.path()}).status, 0);
    QCOMPARE(snapshots().size(), before);
    QCOMPARE(onBus({QStringLiteral("write"), QStringLiteral("1"), QStringLiteral("16"), QStringLiteral("2")}).status, 0);
    QCOMPARE(onBus({QStringLiteral("backup"), files_.path()}).status, 0);
    const QJsonArray all = snapshots();
    QCOMPARE(all.size(), before + 1);
    bool found = false;
    for (const QJsonValue v : all.at(0)[QStringLiteral("values")].toArray())
        found = found || (v[QStringLiteral("parameter")].toInt() == 16 && v[QStringLiteral("value")].toString() == QStringLiteral("2"));
    QVERIFY(found);
}

void TestCliHistory::restoreSendsExactlyTheDifferingValues()
{
    const QJsonArray all = snapshots();
    QVERIFY(all.size() >= 2);
    const QString first = all.last()[QStringLiteral("time")].toString();
    CliRun r = onBus({QStringLiteral("--json"), QStringLiteral("history"), QStringLiteral("restore"), Identity,
                      QStringLiteral("--at"), first, QStringLiteral("1"), QStringLiteral("--yes")});
    QCOMPARE(r.status, 0);
    QList<int> differing;
    for (const QJsonValue d : json(r)[QStringLiteral("differences")].toArray())
        differing << d[QStringLiteral("parameter")].toInt();
    QCOMPARE(differing, (QList<int>{13, 16}));  // the two writes since
    QCOMPARE(json(r)[QStringLiteral("written")].toInt(), 2);
    QList<int> restored;
    for (const QJsonValue row : changes()) {
        if (row[QStringLiteral("procedure")].toString() == QLatin1String("history-restore"))
            restored << row[QStringLiteral("parameter")].toInt();
    }
    QCOMPARE(restored, (QList<int>{16, 13}));
    r = onBus({QStringLiteral("history"), QStringLiteral("restore"), Identity, QStringLiteral("--at"), first,
               QStringLiteral("1"), QStringLiteral("--yes")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(QStringLiteral("0 values differ")));
}

void TestCliHistory::restoreConfigStoresTheConfigurationAfterIt()
{
    const QString path = files_.filePath(QStringLiteral("mixer.txt"));
    QCOMPARE(onBus({QStringLiteral("save-config"), QStringLiteral("1"), path}).status, 0);
    const auto valueOf = [](const QJsonValue& snapshot, int parameter) {
        for (const QJsonValue v : snapshot[QStringLiteral("values")].toArray()) {
            if (v[QStringLiteral("parameter")].toInt() == parameter)
                return v[QStringLiteral("value")].toString();
        }
        return QString();
    };
    const QString saved = valueOf(snapshots().at(0), 13);
    QVERIFY(!saved.isEmpty() && saved != QLatin1String("5"));
    QCOMPARE(onBus({QStringLiteral("write"), QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("5")}).status, 0);
    const CliRun r = onBus({QStringLiteral("restore-config"), QStringLiteral("1"), path});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.contains(QStringLiteral("1 value differs: ")), qPrintable(r.err));
    // Read before the writes and after them: both stored, the newest holding what was restored.
    const QJsonArray all = snapshots();
    QCOMPARE(all.at(1)[QStringLiteral("procedure")].toString(), QStringLiteral("restore"));
    QCOMPARE(valueOf(all.at(1), 13), QStringLiteral("5"));
    QCOMPARE(all.at(0)[QStringLiteral("procedure")].toString(), QStringLiteral("restore"));
    QCOMPARE(valueOf(all.at(0), 13), saved);
    // The restore's write of the value changed since, with the value before and the reply.
    bool found = false;
    for (const QJsonValue row : changes()) {
        if (row[QStringLiteral("procedure")].toString() != QLatin1String("restore") || row[QStringLiteral("parameter")].toInt() != 13)
            continue;
        QCOMPARE(row[QStringLiteral("before")].toString(), QStringLiteral("5"));
        QCOMPARE(row[QStringLiteral("sent")].toString(), saved);
        QCOMPARE(row[QStringLiteral("outcome")].toString(), QStringLiteral("answered"));
        found = true;
        break;
    }
    QVERIFY(found);
}

void TestCliHistory::badArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("unknown sensor") << QStringList{QStringLiteral("history"), QStringLiteral("NOSENSOR")} << 1;
    QTest::newRow("bad date") << QStringList{QStringLiteral("history"), Identity, QStringLiteral("--since"), QStringLiteral("soon")} << 2;
    QTest::newRow("restore without --at") << QStringList{QStringLiteral("history"), QStringLiteral("restore"), Identity, QStringLiteral("1")} << 2;
    QTest::newRow("restore without a bus")
        << QStringList{QStringLiteral("history"), QStringLiteral("restore"), Identity, QStringLiteral("--at"),
                       QStringLiteral("2026-01-01"), QStringLiteral("1")}
        << 2;
}

void TestCliHistory::badArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const CliRun r = run(arguments);
    QCOMPARE(r.status, status);
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliHistory)
#include "tst_clihistory.moc"
