// The sensor history below the windows: the store (snapshots kept only when they say something
// new, changes by time, a damaged or unwritable file set aside while the program goes on, a
// program killed mid-recording), the recorder on the link against the in-process simulated bus
// on the virtual clock (a row for every write frame, before and after, the reply or its
// absence, the procedure), the restore of an earlier configuration (exactly the differing
// values are sent) and the configurations read before and after a restore. The window and the
// command line have tests of their own.

#include "../configfile/ConfigFileExamples.h"
#include "../configfile/ConfigFileFixture.h"
#include "RecordingMessages.h"
#include "TestTexts.h"
#include "VirtualClockFixture.h"

#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "history/SnapshotRestore.h"
#include "history/SnapshotValues.h"
#include "configfile/ConfigurationTransfer.h"
#include "language/LanguageSectionTexts.h"
#include "language/ShippedData.h"
#include "link/Link.h"
#include "sensor/SensorBus.h"
#include "sim/SimBus.h"
#include "sim/SimTransport.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace dunmere;
using namespace dunmere::test;

namespace {

QDateTime at(int minute) { return QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC); }

struct StoreFixture {
    QTemporaryDir dir;
    QList<HistoryProblem> problems;
    HistoryStore store{dir.filePath(QStringLiteral("history.db")),
                       [this](const HistoryProblem& p) { problems.append(p); }};
};

// One sensor (type 89) at address 3 on the simulated bus, the link recording into a store.
struct BusFixture {
    VirtualClockScope clock;
    QTemporaryDir dir;
    HistoryStore store{dir.filePath(QStringLiteral("history.db")), {}};
    KeyTexts texts;
    const QString ini = QDir(ShippedDataFolder()).filePath(QStringLiteral("config.ini"));
    const LanguageSectionTexts english{0, ini};
    sim::SimBus bus;
    sim::SimTransport transport{bus, Transport::Kind::Serial};
    Link link;
    HistoryRecorder recorder{store, &texts, [] { return QStringLiteral("COM1"); }};
    sim::VirtualSensor* sensor = nullptr;
    int minute = 0;

    BusFixture()
    {
        (void)store.open();
        sim::SensorSetup setup;
        setup.address = 3;
        setup.identity = "AB123456";
        setup.name = "Belt 2";
        sensor = bus.addSensor(setup);
        link.setTransport(&transport);
        SetLinkObserver(link, &recorder);
        recorder.setNow([this] { return at(minute++); });
        (void)link.SendCommand(3, SensorBus::IdentificationCommand());
    }

    [[nodiscard]] RestoreCheck check() const { return {{3, QStringLiteral("AB123456"), {}, {}, 89}, false}; }

    // A full configuration read, as a save or the restore's comparison reads it.
    void readConfiguration() { (void)ReadSensorValues(link, check().sensor, {}, 0); }

    [[nodiscard]] QList<QByteArray> writesHeard() const
    {
        QList<QByteArray> writes;
        for (const auto& frame : bus.received()) {
            if (frame.payload.startsWith('W'))
                writes << frame.payload;
        }
        return writes;
    }

    // The write frames the sensor heard: everything but reads, the identification and queries.
    int writeFramesHeard() const
    {
        int writes = 0;
        for (const auto& f : bus.received()) {
            const QByteArray& p = f.payload;
            const bool read = p.startsWith('R') || p == QByteArray("P\x01", 2) || p.trimmed() == "A 4";
            writes += read ? 0 : 1;
        }
        return writes;
    }
};

}  // namespace

class TestHistoryRecorder : public QObject {
    Q_OBJECT

private slots:
    void snapshotIsKeptOnlyWhenItSaysSomethingNew()
    {
        StoreFixture f;
        QVERIFY(f.store.open());
        Snapshot s;
        s.identity = QStringLiteral("AB123456");
        s.taken = at(1);
        s.values = {{5, QStringLiteral("1")}, {7, QStringLiteral("4.00")}, {8, QStringLiteral("20.00")}};
        QVERIFY(f.store.addSnapshot(s));
        s.taken = at(2);
        QVERIFY2(!f.store.addSnapshot(s), "an unchanged sensor is stored once");
        s.values.remove(8);
        QVERIFY2(!f.store.addSnapshot(s), "a smaller read of the same values says nothing new");
        s.values[7] = QStringLiteral("5.00");
        s.taken = at(3);
        QVERIFY(f.store.addSnapshot(s));
        const QList<Snapshot> all = f.store.snapshots(s.identity);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].taken, at(3));
        QCOMPARE(all[0].values.value(7), QStringLiteral("5.00"));
        QCOMPARE(f.store.snapshotAt(s.identity, at(2))->values.value(7), QStringLiteral("4.00"));
        QVERIFY(!f.store.snapshotAt(s.identity, at(0)));
        QCOMPARE(f.store.lastStoredValue(s.identity, 8), QStringLiteral("20.00"));
    }

    void changesComeNewestFirstWithinTheirTimeRange()
    {
        StoreFixture f;
        QVERIFY(f.store.open());
        for (int m : {5, 1, 9}) {
            ChangeRow c;
            c.time = at(m);
            c.identity = QStringLiteral("AB123456");
            c.parameter = m;
            QVERIFY(f.store.addChange(c) > 0);
        }
        QList<int> minutes;
        for (const ChangeRow& c : f.store.changes(QStringLiteral("AB123456"), at(2), at(9)))
            minutes << c.parameter;
        QCOMPARE(minutes, (QList<int>{9, 5}));
        QVERIFY(f.store.changes(QStringLiteral("OTHER123")).isEmpty());
    }

    void damagedStoreIsSetAsideAndANewOneStarted_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not a database") << QByteArray("these are not the droids\n").repeated(200);
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("a database cut short") << header + QByteArray(4000, '\x5a');
    }

    void damagedStoreIsSetAsideAndANewOneStarted()
    {
        QFETCH(QByteArray, contents);
        StoreFixture f;
        const QString path = f.dir.filePath(QStringLiteral("history.db"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QVERIFY(f.store.open());
        QCOMPARE(f.problems.size(), 1);
        QVERIFY(!f.problems[0].recordingOff);
        QFile kept(f.store.setAsidePath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), contents);  // set aside whole, never deleted
        ChangeRow c;
        c.time = at(1);
        c.identity = QStringLiteral("AB123456");
        QVERIFY(f.store.addChange(c) > 0);
        QCOMPARE(f.store.changes(c.identity).size(), 1);
    }

    // A store that fails a write in the middle of a run (here a table another program took
    // away) is reported once, set aside and started anew, and the write lands in the new one.
    void storeThatFailsAWriteIsSetAsideAndTheWriteTriedAgain_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("sensor seen") << QStringLiteral("sensors");
        QTest::newRow("change") << QStringLiteral("changes");
        QTest::newRow("snapshot") << QStringLiteral("snapshot_values");
    }

    void storeThatFailsAWriteIsSetAsideAndTheWriteTriedAgain()
    {
        QFETCH(QString, table);
        StoreFixture f;
        QVERIFY(f.store.open());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(f.store.path());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("DROP TABLE ") + table));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        const QString identity = QStringLiteral("AB123456");
        Snapshot s;
        s.identity = identity;
        s.taken = at(1);
        s.values = {{5, QStringLiteral("1")}};
        if (table == QLatin1String("sensors"))
            f.store.sensorSeen({identity, 89, {}, QStringLiteral("Belt"), QStringLiteral("COM1"), 3, at(1), at(1)});
        else if (table == QLatin1String("changes"))
            QVERIFY(f.store.addChange(ChangeRow{0, at(1), {}, identity}) > 0);
        else
            QVERIFY(f.store.addSnapshot(s));
        QCOMPARE(f.problems.size(), 1);
        QVERIFY(!f.problems[0].recordingOff);
        QVERIFY(QFileInfo::exists(f.store.setAsidePath()));
        QVERIFY(f.store.usable());
        const bool landed = table == QLatin1String("sensors") ? f.store.sensor(identity).has_value()
                            : table == QLatin1String("changes") ? f.store.changes(identity).size() == 1
                                                                : f.store.snapshots(identity).size() == 1;
        QVERIFY(landed);
    }

    void storeThatCannotBeMadeLeavesRecordingOffQuietly()
    {
        QList<HistoryProblem> problems;
        HistoryStore store(QStringLiteral("/proc/no-such-folder/history.db"),
                           [&](const HistoryProblem& p) { problems.append(p); });
        QVERIFY(!store.open());
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0].recordingOff);
        // The program's work goes on: every call is harmless.
        QCOMPARE(store.addChange(ChangeRow{}), qint64(0));
        store.finishChange(1, {}, ReplyState::Answered, {});
        QVERIFY(store.changes(QStringLiteral("AB123456")).isEmpty());
        QCOMPARE(problems.size(), 1);
    }

    void writeIsRecordedWithBeforeSentReplyAndProcedure()
    {
        BusFixture f;
        QVERIFY(f.sensor->writeParameter(5, "0") == "!");
        (void)f.link.ReadParameter(3, 5);
        {
            const ProcedureScope page(f.link, Procedure::PageWrite);
            (void)f.link.WriteParameter(3, QStringLiteral("W5"), QStringLiteral("2"), QString());
            (void)f.link.WriteParameter(3, QStringLiteral("W5"), QStringLiteral("1"), QString());
        }
        (void)f.link.WriteParameter(3, QStringLiteral("W99"), QStringLiteral("1"), QString());
        const QList<ChangeRow> rows = f.store.changes(QStringLiteral("AB123456"));
        QCOMPARE(rows.size(), 3);
        const ChangeRow& first = rows[2];
        QCOMPARE(first.parameter, 5);
        QCOMPARE(first.before, QStringLiteral("0"));  // as read
        QCOMPARE(first.sent, QStringLiteral("2"));
        QCOMPARE(first.state, ReplyState::Answered);
        QCOMPARE(first.procedure, Procedure::PageWrite);
        QCOMPARE(first.bus, QStringLiteral("COM1"));
        QCOMPARE(first.address, 3);
        QVERIFY(!first.caption.isEmpty());
        QCOMPARE(rows[1].before, QStringLiteral("2"));  // the accepted write is the value before the next
        QCOMPARE(rows[0].state, ReplyState::Refused);
        QCOMPARE(rows[0].reply, QStringLiteral("?"));
        QCOMPARE(rows[0].procedure, Procedure::Unnamed);
        const auto seen = f.store.sensor(QStringLiteral("AB123456"));
        QVERIFY(seen);
        QCOMPARE(seen->name, QStringLiteral("Belt 2"));
        QCOMPARE(seen->address, 3);
    }

    void writeThatGetsNoReplyIsRecordedAsSuch()
    {
        BusFixture f;
        sim::FaultSet silent;
        silent.silence = true;
        QVERIFY(f.bus.setSensorFaults(3, silent));
        (void)f.link.WriteParameter(3, QStringLiteral("W13"), QStringLiteral("2"), QString());
        const QList<ChangeRow> rows = f.store.changes(QStringLiteral("AB123456"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].state, ReplyState::NoReply);
        QVERIFY(rows[0].reply.isEmpty());
    }

    // Every kind of write the program sends, by any path: each frame has its row, and the
    // blocks of one firmware image share one.
    void nothingIsWrittenWithoutItsRow()
    {
        BusFixture f;
        const QString read = *RecordedValue(13, f.link.ReadParameter(3, 13));
        (void)f.link.WriteParameter(3, QStringLiteral("W13"), QStringLiteral("1"), QString());
        f.link.Net_Send(3, 1, QStringLiteral("W 13 2"));  // the restore's form, reply awaited by hand
        int a = -1, fc = -1;
        QString reply;
        f.link.Net_Receive(1000, a, fc, reply);
        (void)f.link.SendAction(3, QStringLiteral("1"));
        (void)f.link.SendAction(3, QStringLiteral(" 4"));  // a query: no row
        (void)f.link.SendCommand(3, QStringLiteral("P") + QChar(0x10));
        QByteArray block("P\x12", 2);
        for (int n = 0; n < 3; ++n) {
            f.link.Net_SendBytes(3, 1, block + QByteArray::number(n).rightJustified(5, '0') + ',' + QByteArray(128, '\x11'));
            QByteArray bytes;
            f.link.Net_ReceiveBytes(4000, a, fc, bytes);
        }
        (void)f.link.SendCommand(3, QStringLiteral("P") + QChar(0x11) + QStringLiteral("AB123456 05    Belt 3"));
        const QList<ChangeRow> rows = f.store.changes(QStringLiteral("AB123456"));
        QCOMPARE(rows.size(), f.writeFramesHeard() - 2);  // three blocks, one row
        QCOMPARE(rows[1].caption, QStringLiteral("HistoryFirmwareImage"));
        QCOMPARE(rows[1].sent, QStringLiteral("0-2"));
        QCOMPARE(rows[0].sent, QStringLiteral("5 / Belt 3"));
        QCOMPARE(rows[0].before, QStringLiteral("3 / Belt 2"));
        QCOMPARE(rows.last().before, read);
        QCOMPARE(rows[rows.size() - 2].before, QStringLiteral("1"));
        QCOMPARE(f.store.sensor(QStringLiteral("AB123456"))->address, 5);  // a move is a change of the sensor
    }

    void snapshotIsStoredOnceForAnUnchangedSensorAndAgainAfterAChange()
    {
        BusFixture f;
        (void)f.readConfiguration();
        (void)f.readConfiguration();
        QCOMPARE(f.store.snapshots(QStringLiteral("AB123456")).size(), 1);
        (void)f.link.WriteParameter(3, QStringLiteral("W16"), QStringLiteral("3"), QString());
        (void)f.readConfiguration();
        const QList<Snapshot> snapshots = f.store.snapshots(QStringLiteral("AB123456"));
        QCOMPARE(snapshots.size(), 2);
        QCOMPARE(snapshots[0].values.value(16), QStringLiteral("3"));
        QCOMPARE(snapshots[0].procedure, Procedure::ConfigurationRead);
    }

    // Through the configuration restore: compared and confirmed, then exactly the values that
    // differ are written, in the restore's order; a value the stored configuration lacks (it
    // could not be read then) never; the sensor read again afterwards.
    void restoringAnEarlierSnapshotSendsExactlyTheDifferingValues()
    {
        BusFixture f;
        f.readConfiguration();
        Snapshot earlier = f.store.snapshots(QStringLiteral("AB123456")).first();
        QVERIFY(earlier.values.contains(16));
        earlier.values.remove(16);
        (void)f.link.WriteParameter(3, QStringLiteral("W13"), QStringLiteral("4"), QString());
        (void)f.link.WriteParameter(3, QStringLiteral("W8"), QStringLiteral("55.5"), QString());
        (void)f.link.WriteParameter(3, QStringLiteral("W16"), QStringLiteral("3"), QString());
        RecordingMessages messages;
        TransferEnvironment env{f.link, f.english, 0, f.ini, &messages, nullptr};

        // Cancelled at the confirmation: nothing is written.
        messages.answer = false;
        f.bus.clearReceived();
        QCOMPARE(RestoreSnapshot(env, earlier, f.check(), false, false).outcome, RestoreOutcome::Cancelled);
        QVERIFY(f.writesHeard().isEmpty());
        QCOMPARE(messages.asked, (QList<MessageButtons>{MessageButtons::OkCancel}));
        QCOMPARE(messages.shown[0], QStringLiteral("2 values differ: High %, Average/Hold Delay (s)"));

        messages.answer = true;
        const int snapshotsBefore = int(f.store.snapshots(QStringLiteral("AB123456")).size());
        f.bus.clearReceived();
        const RestoreResult result = RestoreSnapshot(env, earlier, f.check(), false, false);
        QCOMPARE(result.outcome, RestoreOutcome::Restored);
        QCOMPARE(result.written, 2);
        QVERIFY(result.refused.isEmpty() && result.stillDiffer.isEmpty());
        QCOMPARE(f.writesHeard(), (QList<QByteArray>{"W 8 " + earlier.values.value(8).toLatin1(),
                                                     "W 13 " + earlier.values.value(13).toLatin1()}));
        QCOMPARE(f.sensor->readParameter(16), QByteArray("3"));
        QList<int> restored;
        for (const ChangeRow& c : f.store.changes(QStringLiteral("AB123456"))) {
            if (c.procedure == Procedure::SnapshotRestore)
                restored.prepend(c.parameter);
        }
        QCOMPARE(restored, (QList<int>{8, 13}));
        // Read before and after: the configuration after the restore is stored.
        const QList<Snapshot> snapshots = f.store.snapshots(QStringLiteral("AB123456"));
        QCOMPARE(snapshots.size(), snapshotsBefore + 1);
        QCOMPARE(snapshots[0].procedure, Procedure::SnapshotRestore);
        QCOMPARE(snapshots[0].values.value(13), earlier.values.value(13));
        QCOMPARE(snapshots[0].values.value(16), QStringLiteral("3"));

        // Onto another sensor the water and air references stay as they are, and it says why.
        Snapshot other = earlier;
        other.identity = QStringLiteral("ZZ000000");
        QVERIFY(other.values.contains(10));
        (void)f.link.WriteParameter(3, QStringLiteral("W10"), QStringLiteral("700"), QString());
        f.bus.clearReceived();
        QCOMPARE(RestoreSnapshot(env, other, f.check(), false, false).outcome, RestoreOutcome::Restored);
        QVERIFY(f.writesHeard().isEmpty());
        QVERIFY2(messages.shown.last().contains(QStringLiteral("Water (the stored configuration comes from another sensor)")),
                 qPrintable(messages.shown.last()));
    }

    // Interrupted at every exchange (silent from k, "?" at k, closed at k): every parameter
    // holds its value before or the stored one, the value the history lacks is never sent, and
    // the outcome says which.
    void interruptedRestoreLeavesEveryParameterOldOrAsStored()
    {
        const SensorCase c = type89Brix();
        Snapshot stored;
        stored.identity = c.sensor.identity;
        for (auto it = c.parameters.constBegin(); it != c.parameters.constEnd(); ++it) {
            if (IsConfigurationParameter(it.key()))
                stored.values.insert(it.key(), *RecordedValue(it.key(), *it));
        }
        stored.values.remove(14);  // not read then
        QMap<int, QString> before = c.parameters;
        for (const int p : {8, 13, 14, 77, 26})
            before[p] = QStringLiteral("1");
        const QString ini = QDir(ShippedDataFolder()).filePath(QStringLiteral("config.ini"));
        const LanguageSectionTexts english(0, ini);
        bool lackingSent = false;
        const auto restore = [&](Cut cut, int k, QMap<int, QString>& after, int* exchanges) {
            Interrupted s(c.sensor.address, cut, k);
            s.sensor.identification = c.sensor.identity + QStringLiteral(" Press line          ");
            s.sensor.parameters = before;
            s.sensor.blocks = c.blocks;
            RecordingMessages messages;
            TransferEnvironment env{s.link, english, 0, ini, &messages, nullptr};
            const RestoreOutcome outcome = RestoreSnapshot(env, stored, {c.sensor, true}, true, false).outcome;
            after = s.sensor.parameters;
            if (exchanges)
                *exchanges = s.exchanges;
            lackingSent = lackingSent || s.sensor.writtenParameters().contains(14);
            return outcome;
        };
        QMap<int, QString> restored;
        int total = 0;
        QCOMPARE(restore(Cut::None, 0, restored, &total), RestoreOutcome::Restored);
        for (const int p : {8, 13, 77, 26})
            QCOMPARE(restored.value(p), stored.values.value(p));
        QCOMPARE(restored.value(14), QStringLiteral("1"));
        for (const Cut cut : EveryCut) {
            for (int k = 0; k < total; ++k) {
                const QString where = cutAt(cut, k);
                QMap<int, QString> after;
                const RestoreOutcome outcome = restore(cut, k, after, nullptr);
                bool allAsStored = true;
                for (auto it = before.cbegin(); it != before.cend(); ++it) {
                    const QString now = after.value(it.key());
                    QVERIFY2(now == *it || now == restored.value(it.key()),
                             qPrintable(where + QStringLiteral(": parameter %1 holds %2").arg(it.key()).arg(now)));
                    allAsStored = allAsStored && now == restored.value(it.key());
                }
                switch (cut) {
                case Cut::Silent:
                    QVERIFY2(allAsStored ? outcome == RestoreOutcome::Restored
                                         : outcome == RestoreOutcome::NoSensor || outcome == RestoreOutcome::WriteFailed,
                             qPrintable(where));
                    break;
                case Cut::Close: QVERIFY2(outcome == RestoreOutcome::CutShort, qPrintable(where)); break;
                case Cut::Question:
                    QVERIFY2(outcome != RestoreOutcome::CutShort && outcome != RestoreOutcome::Cancelled, qPrintable(where));
                    if (outcome == RestoreOutcome::Restored && !allAsStored)
                        QVERIFY2(after == before, qPrintable(where));  // refused before the comparison
                    break;
                case Cut::None: break;
                }
            }
        }
        QVERIFY(!lackingSent);
    }

    // A file restore reads the sensor before the writes and after them: both configurations
    // are stored, the one after holding what was restored.
    void fileRestoreStoresTheConfigurationAfterIt()
    {
        BusFixture f;
        RecordingMessages messages;
        TransferEnvironment env{f.link, f.english, 0, f.ini, &messages, nullptr};
        const QString path = f.dir.filePath(QStringLiteral("belt.txt"));
        QCOMPARE(SaveSensorConfiguration(env, f.check().sensor, path, {}, QStringLiteral("1 March 2026 10:00")),
                 SaveOutcome::Saved);
        const QString saved = f.store.lastStoredValue(QStringLiteral("AB123456"), 13);
        (void)f.link.WriteParameter(3, QStringLiteral("W13"), QStringLiteral("4"), QString());
        f.bus.clearReceived();
        QCOMPARE(RestoreSensorConfiguration(env, 3, path, f.check()), RestoreOutcome::Restored);
        // A row for every value sent, with the value before, the reply and the procedure.
        QList<ChangeRow> rows;
        for (const ChangeRow& c : f.store.changes(QStringLiteral("AB123456"))) {
            if (c.procedure == Procedure::Restore)
                rows.prepend(c);
        }
        QCOMPARE(rows.size(), f.writesHeard().size());
        const auto delay = std::find_if(rows.cbegin(), rows.cend(), [](const ChangeRow& c) { return c.parameter == 13; });
        QVERIFY(delay != rows.cend());
        QCOMPARE(delay->before, QStringLiteral("4"));
        QCOMPARE(delay->sent, saved);
        QCOMPARE(delay->state, ReplyState::Answered);
        const QList<Snapshot> snapshots = f.store.snapshots(QStringLiteral("AB123456"));
        QCOMPARE(snapshots.size(), 3);  // the save's, before the restore, after it
        QCOMPARE(snapshots[1].procedure, Procedure::Restore);
        QCOMPARE(snapshots[1].values.value(13), QStringLiteral("4"));
        QCOMPARE(snapshots[0].procedure, Procedure::Restore);
        QCOMPARE(snapshots[0].values.value(13), saved);
        // Unchanged since: the next restore's reads store nothing new.
        QCOMPARE(RestoreSensorConfiguration(env, 3, path, f.check()), RestoreOutcome::Restored);
        QCOMPARE(f.store.snapshots(QStringLiteral("AB123456")).size(), 3);
    }

    // A child records changes as fast as it can and says each one once committed; killed with
    // SIGKILL in the middle, it leaves a store that opens and holds every change it said.
    void killedWhileRecordingKeepsEveryCommittedChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--record-until-killed"), path});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        while (said.count('\n') < 300 && child.waitForReadyRead(20000))
            said += child.readAllStandardOutput();
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        said += child.readAllStandardOutput();
        QList<qint64> committed;
        for (const QByteArray& line : said.split('\n')) {
            if (!line.isEmpty())
                committed << line.toLongLong();
        }
        committed.removeLast();  // the last line may have been cut short
        QVERIFY(committed.size() >= 299);
        QList<HistoryProblem> problems;
        HistoryStore store(path, [&](const HistoryProblem& p) { problems.append(p); });
        QVERIFY(store.open());
        QVERIFY(problems.isEmpty());
        QSet<qint64> stored;
        for (const ChangeRow& c : store.changes(QStringLiteral("KILLTEST")))
            stored.insert(c.id);
        for (qint64 id : committed)
            QVERIFY2(stored.contains(id), qPrintable(QString::number(id)));
    }
};

// The child of the kill test: records until it is killed.
int recordUntilKilled(const QString& path)
{
    HistoryStore store(path, {});
    if (!store.open())
        return 1;
    for (int n = 0;; ++n) {
        ChangeRow c;
        c.time = QDateTime::currentDateTimeUtc();
        c.identity = QStringLiteral("KILLTEST");
        c.parameter = 5;
        c.sent = QString::number(n % 3);
        const qint64 id = store.addChange(c);
        store.finishChange(id, c.sent, ReplyState::Answered, QStringLiteral("!"));
        std::printf("%lld\n", static_cast<long long>(id));
        std::fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--record-until-killed")
        return recordUntilKilled(QString::fromLocal8Bit(argv[2]));
    TestHistoryRecorder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_historyrecorder.moc"
