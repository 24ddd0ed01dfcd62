// dunmere-cli adapters run as a program on a data folder of the test's own: the list kept in
// the store, a search from 127.0.0.1 whose query goes to a simulated adapter on loopback (the
// test's event loop answers for it while the program runs), and wrong arguments refused.

#include "CliRunner.h"
#include "sim/AdapterConfigServer.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere::test;

// Every slot runs the program on dataFolder_, which this one object keeps for all slots, so the
// store carries over between them. Each slot that adds an adapter removes it again, and
// addressesThatNoAdapterHasAreRefused relies on the list being empty.
class TestCliAdapters : public QObject {
    Q_OBJECT
private slots:
    void listIsKeptInTheStore()
    {
        // Listing an empty store prints nothing, yet the listing alone leaves the store file in
        // the data folder.
        CliRun r = run({"adapters", "list"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString());
        QVERIFY(QFile::exists(dataFolder_.path() + QStringLiteral("/Quelmar/Dunmere/EthernetDB.mdb")));
        r = run({"adapters", "add", "10.0.0.1:010001"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("1\t10.0.0.1\t10001\t0.0.0.0\tmanual\n"));
        // Adding the same address and port again prints the single existing row; no second entry
        // appears.
        QCOMPARE(run({"adapters", "add", "10.0.0.1:10001"}).out, QStringLiteral("1\t10.0.0.1\t10001\t0.0.0.0\tmanual\n"));
        QCOMPARE(run({"adapters", "add", "10.0.0.2:4001"}).status, 0);
        r = run({"adapters", "remove", "1"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("1\t10.0.0.2\t4001\t0.0.0.0\tmanual\n"));
        QCOMPARE(run({"adapters", "list"}).out, r.out);
        // This leaves the store empty for the slots that follow.
        QCOMPARE(run({"adapters", "remove", "1"}).status, 0);
    }

    // Each row is a usage error: a port with a fraction, no port, an address of three parts,
    // removing a fifth entry that does not exist, an unknown verb, --local with no address, and a
    // setup with a port but no mode such as --fixed.
    void wrongArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("decimal port") << QStringList{"adapters", "add", "10.0.0.1:10001.0"};
        QTest::newRow("no port") << QStringList{"adapters", "add", "10.0.0.1"};
        QTest::newRow("two dots") << QStringList{"adapters", "add", "10.0.1:10001"};
        QTest::newRow("remove beyond") << QStringList{"adapters", "remove", "5"};
        QTest::newRow("unknown") << QStringList{"adapters", "frobnicate"};
        QTest::newRow("search option") << QStringList{"adapters", "search", "--local"};
        QTest::newRow("setup without mode") << QStringList{"adapters", "setup", "127.0.19.71", "--port", "10001"};
    }
    void wrongArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        const CliRun r = run(arguments);
        // Usage errors exit with 2, unlike the status 1 a damaged store gives, and stderr names
        // the adapters command.
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains(QStringLiteral("adapters")));
    }

    void searchFindsTheSimulatedAdapter()
    {
        dunmere::sim::AdapterConfigServer adapter;
        QString error;
        QVERIFY2(adapter.bind(QHostAddress(QStringLiteral("127.0.19.70")), 30718, error), qPrintable(error));
        const CliRun r = run({"adapters", "search", "--local", "127.0.0.1", "--target", "127.0.19.70"});
        QCOMPARE(r.status, 0);
        // A found adapter is stored with the local address of the search and marked automatic.
        QCOMPARE(r.out, QStringLiteral("1\t127.0.19.70\t10001\t127.0.0.1\tautomatic\n"));
        QCOMPARE(run({"adapters", "remove", "1"}).status, 0);
    }

    // Every address is read with decimal parts, as the adapter reads them: "010" is ten, not
    // octal eight. Without --yes nothing is written.
    void setupWithLeadingZerosMovesTheAdapterWhereTheListLooks()
    {
        dunmere::sim::AdapterConfigServer adapter;
        adapter.setApplyDelayMs(500);
        QString error;
        QVERIFY2(adapter.bind(QHostAddress(QStringLiteral("127.0.19.3")), 30718, error), qPrintable(error));
        QCOMPARE(run({"adapters", "add", "127.0.19.03:10001"}).out, QStringLiteral("1\t127.0.19.3\t10001\t0.0.0.0\tmanual\n"));
        const QStringList setup{"adapters", "setup", "127.0.19.003", "--fixed", "127.0.19.010", "--gateway", "127.0.0.254",
                                "--port", "10001"};
        CliRun r = run(setup);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.endsWith(QStringLiteral("new:\t127.0.19.10\t10001\tfixed\tgateway 127.0.0.254\n")), qPrintable(r.out));
        QVERIFY(r.err.contains(QStringLiteral("--yes")));
        // Without --yes, stderr points to that option and the simulated adapter keeps 127.0.19.3.
        QCOMPARE(adapter.settings().address, (std::array<quint8, 4>{127, 0, 19, 3}));

        r = run(setup + QStringList{"--yes"});
        QCOMPARE(r.status, 0);
        QCOMPARE(adapter.settings().address, (std::array<quint8, 4>{127, 0, 19, 10}));
        QVERIFY2(r.out.endsWith(QStringLiteral("127.0.19.10\t10001\n")), qPrintable(r.out));
        QCOMPARE(run({"adapters", "list"}).out, QStringLiteral("1\t127.0.19.10\t10001\t127.0.0.1\tmanual\n"));
        QCOMPARE(run({"adapters", "remove", "1"}).status, 0);
    }

    // Each row names an address no adapter can have: a part above 255, all zeros or all ones,
    // whether added or set up.
    void addressesThatNoAdapterHasAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("part above 255") << QStringList{"adapters", "add", "10.0.0.256:10001"};
        QTest::newRow("no address") << QStringList{"adapters", "add", "0.0.0.0:10001"};
        QTest::newRow("every host") << QStringList{"adapters", "add", "255.255.255.255:10001"};
        QTest::newRow("setup to every host") << QStringList{"adapters", "setup", "127.0.19.72", "--fixed", "255.255.255.255",
                                                             "--gateway", "127.0.0.254", "--port", "10001"};
    }
    void addressesThatNoAdapterHasAreRefused()
    {
        // The set-up reads the adapter before it checks what to write.
        dunmere::sim::AdapterConfigServer adapter;
        QString error;
        QVERIFY2(adapter.bind(QHostAddress(QStringLiteral("127.0.19.72")), 30718, error), qPrintable(error));
        QFETCH(QStringList, arguments);
        const CliRun r = run(arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(run({"adapters", "list"}).out, QString());
        QCOMPARE(adapter.settings().address, (std::array<quint8, 4>{127, 0, 19, 72}));
    }

    // A damaged store is left as it is; a search still finds and prints the adapters.
    void damagedStoreIsNotWrittenOver()
    {
        // A folder of its own keeps the damaged store away from dataFolder_, which the other slots
        // share.
        QTemporaryDir own;
        const QString folder = own.path() + QStringLiteral("/Quelmar/Dunmere");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/EthernetDB.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' are not a store the program can read, so listing exits with 1 and
        // reports an access error.
        const QByteArray damaged(4096, 'x');
        file.write(damaged);
        file.close();
        const CliRunner runner(QStringLiteral(DUNMERE_CLI), own.path());
        CliRun r = runner.run({"adapters", "list"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains(QStringLiteral("Error accessing Ethernet Adapter Database")));

        dunmere::sim::AdapterConfigServer adapter;
        QString error;
        QVERIFY2(adapter.bind(QHostAddress(QStringLiteral("127.0.19.73")), 30718, error), qPrintable(error));
        // The search reaches the adapter and prints it, but it exits with 1 because the result
        // cannot be kept in the damaged store.
        r = runner.run({"adapters", "search", "--local", "127.0.0.1", "--target", "127.0.19.73"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QStringLiteral("1\t127.0.19.73\t10001\t127.0.0.1\tautomatic\n"));
        QVERIFY(r.err.contains(QStringLiteral("left as it was")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file still holds the same 4096 bytes.
        QCOMPARE(file.readAll(), damaged);
    }

private:
    // Events keep running meanwhile: a simulated adapter of the test answers from here.
    CliRun run(const QStringList& arguments) const { return CliRunner(QStringLiteral(DUNMERE_CLI), dataFolder_.path()).run(arguments); }

    // Made once with the test object and removed with it, so every slot that uses run() shares one
    // store.
    QTemporaryDir dataFolder_;
};

QTEST_GUILESS_MAIN(TestCliAdapters)
#include "tst_cliadapters.moc"
