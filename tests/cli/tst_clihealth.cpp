// dunmere-cli health as a user runs it, in real time against a dunmere-sim with a sensor whose
// replies come with a wrong checksum, over TCP on 127.0.0.1: the counters under their
// captions, the hint in the user's language, the JSON document and the exit status; and a
// healthy bus on the built-in simulated one. The counting itself is tested on the virtual
// clock in tests/link and tests/sim.

#include "CliRunner.h"
#include "SimProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace dunmere::test;

class TestCliHealth : public QObject {
    Q_OBJECT
private slots:
    // Starts one dunmere-sim for the whole class, with sensors at addresses 1 and 2 and the
    // checksum fault on 2; all the TCP tests share it and its endpoint.
    void initTestCase();
    // Stops the simulator with terminate, then kills it if it has not ended within 3000 ms; a
    // simulator that never started is left alone.
    void cleanupTestCase();
    void healthyBusShowsNoHint();
    void damagedRepliesAtOneAddress_data();
    void damagedRepliesAtOneAddress();
    void jsonCarriesCountersAndHints();
    void traceShowsEachFrameWithItsFault();

private:
    CliRun cli(const QStringList& arguments) const { return CliRunner(QStringLiteral(DUNMERE_CLI), dataFolder_.path()).run(arguments); }
    QProcess sim_;
    QString tcp_;
    QTemporaryDir dataFolder_;
};

void TestCliHealth::initTestCase()
{
#ifndef DUNMERE_SIM
    // Skipping in initTestCase skips every test of the class.
    QSKIP("dunmere-sim is not built");
#else
    // A fast line keeps these real-time runs short.
    SimEndpoints endpoints;
    // Port 0 lets the system pick a free port, and startSimProgram reports the chosen endpoint in
    // endpoints.
    QVERIFY(startSimProgram(sim_, QStringLiteral(DUNMERE_SIM),
                            {QStringLiteral("--sensors"), QStringLiteral("1:89,2:77"), QStringLiteral("--tcp"),
                             QStringLiteral("127.0.0.1:0"), QStringLiteral("--baud"), QStringLiteral("115200"),
                             QStringLiteral("--fault"), QStringLiteral("2:checksum")},
                            endpoints));
    tcp_ = endpoints.tcp;
    QVERIFY(!tcp_.isEmpty());
#endif
}

void TestCliHealth::cleanupTestCase()
{
    if (sim_.state() == QProcess::NotRunning)
        return;
    sim_.terminate();
    if (!sim_.waitForFinished(3000))
        sim_.kill();
}

void TestCliHealth::healthyBusShowsNoHint()
{
    // No address given: the search finds the two sensors, and only the polling is counted.
    const CliRun r = cli({QStringLiteral("--simulate"), QStringLiteral("1:89,5:45"), QStringLiteral("--search-speed"),
                          QStringLiteral("200"), QStringLiteral("health"), QStringLiteral("--seconds"), QStringLiteral("1")});
    // Six non-empty lines are expected: the header, one row per sensor found, the totals, the
    // Hints caption and a single hint.
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 6, qPrintable(r.out));
    QVERIFY2(lines[0].startsWith(QStringLiteral("Address\tExchanges\tAnswered first time\tRetries\tTimeouts\t")), qPrintable(lines[0]));
    for (int row : {1, 2}) {
        const QStringList fields = lines[row].split(QLatin1Char('\t'));
        // There are eleven tab-separated fields: address, exchanges, first-time answers, seven
        // counters that must all be zero, and the round trips as three numbers joined by slashes.
        QCOMPARE(fields.size(), 11);
        QCOMPARE(fields[0], QString::number(row == 1 ? 1 : 5));
        QVERIFY(fields[1].toInt() > 0);
        QCOMPARE(fields[2], fields[1]);  // every exchange answered first time
        QCOMPARE(fields.mid(3, 7).join(QLatin1Char(' ')), QStringLiteral("0 0 0 0 0 0 0"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ / \\d+ / \\d+$")).match(fields[10]).hasMatch(), qPrintable(fields[10]));
    }
    QCOMPARE(lines[3], QStringLiteral("Bytes nobody asked for: 0\tCommands of another master: 0"));
    QCOMPARE(lines[4], QStringLiteral("Hints:"));
    QCOMPARE(lines[5], QStringLiteral("Nothing counted so far points at a fault."));
}

void TestCliHealth::damagedRepliesAtOneAddress_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("hint");
    // The --language value is an index: 0 gives the English hint and 1 the German one.
    QTest::newRow("English") << "0" << "Damaged replies from address 2: check this sensor's cable and connections";
    QTest::newRow("German") << "1" << "Gestörte Antworten von Adresse 2: Kabel und Anschlüsse dieses Sensors prüfen";
}

void TestCliHealth::damagedRepliesAtOneAddress()
{
    QFETCH(QString, language);
    QFETCH(QString, hint);
    // Addresses 1 and 2 are named, so no search runs, and only address 2 carries the checksum
    // fault.
    const CliRun r = cli({QStringLiteral("--tcp"), tcp_, QStringLiteral("--language"), language, QStringLiteral("health"),
                          QStringLiteral("--seconds"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")});
    // Status 1 follows once a hint points at a fault.
    QCOMPARE(r.status, 1);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 6 && lines[5].startsWith(hint), qPrintable(r.out));
    // lines[0] is the header and lines[1] is address 1, so address 2's row comes third.
    const QStringList second = lines[2].split(QLatin1Char('\t'));
    QCOMPARE(second[0], QStringLiteral("2"));
    // Every try at address 2 failed its checksum: three a read, and none answered.
    QCOMPARE(second[5].toInt(), 3 * second[1].toInt());
    // With no exchange answered there is no round trip to show, so the field holds a dash.
    QCOMPARE(second[10], QStringLiteral("-"));
}

void TestCliHealth::jsonCarriesCountersAndHints()
{
    // Only address 2 is polled here, so the document lists a single address.
    const CliRun r = cli({QStringLiteral("--tcp"), tcp_, QStringLiteral("--json"), QStringLiteral("health"), QStringLiteral("--seconds"),
                          QStringLiteral("1"), QStringLiteral("2")});
    QCOMPARE(r.status, 1);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc.value(QStringLiteral("command")).toString(), QStringLiteral("health"));
    const QJsonArray addresses = doc.value(QStringLiteral("addresses")).toArray();
    QCOMPARE(addresses.size(), 1);
    const QJsonObject two = addresses[0].toObject();
    QCOMPARE(two.value(QStringLiteral("address")).toInt(), 2);
    QVERIFY(two.value(QStringLiteral("checksumFailures")).toInt() > 0);
    // No reply passed its checksum, so no round trip was timed.
    QCOMPARE(two.value(QStringLiteral("roundTripMs")).toObject().value(QStringLiteral("count")).toInt(), 0);
    const QJsonArray hints = doc.value(QStringLiteral("hints")).toArray();
    QCOMPARE(hints.size(), 1);
    QCOMPARE(hints[0].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("damageAt"));
    QCOMPARE(hints[0].toObject().value(QStringLiteral("address")).toInt(), 2);
}

// --trace prints the frames as the Bus window's traffic view shows them, faults marked.
void TestCliHealth::traceShowsEachFrameWithItsFault()
{
    const CliRun r = cli({QStringLiteral("--tcp"), tcp_, QStringLiteral("--trace"), QStringLiteral("read"), QStringLiteral("2"),
                          QStringLiteral("50")});
    // The read of parameter 50 at address 2 fails with status 1, and the trace lines arrive on
    // stderr.
    QCOMPARE(r.status, 1);
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 6, qPrintable(r.err));
    // Each trace line opens with a time of the form hh:mm:ss.mmm followed by a space.
    const QString time = QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
    QVERIFY2(QRegularExpression(time + QStringLiteral(">  2   1  R50$")).match(lines[0]).hasMatch(), qPrintable(lines[0]));
    QVERIFY2(QRegularExpression(time + QStringLiteral("<  2   2  QX0077 v1\\.12  ! Checksum wrong$")).match(lines[1]).hasMatch(),
             qPrintable(lines[1]));
    // The third line is the same command sent again after the damaged reply, marked as a retry.
    QVERIFY2(QRegularExpression(time + QStringLiteral(">  2   1  R50  ! Retry$")).match(lines[2]).hasMatch(), qPrintable(lines[2]));
}

QTEST_GUILESS_MAIN(TestCliHealth)
#include "tst_clihealth.moc"
