// The adapter database and the checks of typed addresses and ports: the store made on first
// use with its table, columns and key; rows saved in one transaction with bound values, in
// list order; a failed save leaving file and list as they were. Discovery is elsewhere.

#include "ethernet/EthernetAdapter.h"
#include "ethernet/EthernetFunctions.h"
#include "link/Ipv4Text.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;

namespace {

void addByHand(EthernetAdapters& list, const QString& address, int port)
{
    list.Add(false, -1, port, address, address, QStringLiteral("0.0.0.0"), AdapterKey(address, port));
}

// The table's columns as SQLite reports them: name, declared type, primary-key flag.
QStringList columnsOf(const QString& path)
{
    // The connection gets its own name, "inspect", so the connection the store itself uses is left
    // alone.
    QStringList columns;
    {
        // The inner braces end this handle's life before removeDatabase is called, because Qt
        // warns about removing a connection that still has handles in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(path);
        if (db.open()) {
            // SQLite reports each column as cid, name, type, notnull, default value and pk, so
            // indices 1, 2 and 5 build lines such as "Key VARCHAR(50) 1".
            QSqlQuery q(QStringLiteral("PRAGMA table_info(EthernetAdapters)"), db);
            while (q.next())
                columns << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString() + QLatin1Char(' ')
                               + q.value(5).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return columns;
}

}  // namespace

class TestAdapterStore : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test; dir_ lives as long as the test object, so deleting the file is what
    // makes each test start with no store.
    void init() { QVERIFY(dir_.isValid()); path_ = dir_.filePath(QStringLiteral("EthernetDB.mdb")); QFile::remove(path_); }

    void missingStoreIsCreatedEmpty()
    {
        EthernetAdapters list;
        // The entry is added before loading, so the count of 0 afterwards shows that loading
        // replaces the list rather than adding to it.
        addByHand(list, QStringLiteral("10.0.0.1"), 10001);
        QString error;
        QVERIFY2(list.LoadFromDB(path_, &error), qPrintable(error));
        QVERIFY(QFile::exists(path_));
        QCOMPARE(list.Count(), 0);
        // Column order, declared types and the primary-key flag are all compared; Key is the only
        // column with pk 1.
        QCOMPARE(columnsOf(path_), (QStringList{"bAutomaticallyFound BOOLEAN 0", "strIPAddress VARCHAR(50) 0",
                                                "strLocalIPAddress VARCHAR(50) 0", "lPortNumber INTEGER 0",
                                                "strHostname VARCHAR(50) 0", "Key VARCHAR(50) 1"}));
    }

    void entriesComeBackInOrderWithTheirValues()
    {
        EthernetAdapters list;
        list.Add(true, 7, 10001, QStringLiteral("192.168.0.20"), QStringLiteral("192.168.0.20"),
                 QStringLiteral("192.168.0.5"), QStringLiteral("192.168.0.20:10001"));
        addByHand(list, QStringLiteral("10.0.0.9"), 4001);
        addByHand(list, QStringLiteral("10.0.0.1"), 4001);
        QVERIFY(list.SaveToDB(path_));
        EthernetAdapters loaded;
        QVERIFY(loaded.LoadFromDB(path_));
        QCOMPARE(loaded.Count(), 3);
        // Item counts from 1.
        const EthernetAdapter* first = loaded.Item(1);
        QVERIFY(first->bAutomaticallyFound);
        QCOMPARE(first->iAdapterNumber, qint16(1));  // the position, not what was stored
        QCOMPARE(first->lPortNumber, 10001);
        QCOMPARE(first->strLocalIPAddress, QStringLiteral("192.168.0.5"));
        QCOMPARE(loaded.Item(2)->Key, QStringLiteral("10.0.0.9:4001"));
        QCOMPARE(loaded.Item(3)->Key, QStringLiteral("10.0.0.1:4001"));
        QCOMPARE(loaded.Item(3)->iAdapterNumber, qint16(3));
    }

    void anExistingKeyLeavesOneEntryWithTheLaterValues()
    {
        EthernetAdapters list;
        addByHand(list, QStringLiteral("10.0.0.1"), 10001);
        addByHand(list, QStringLiteral("10.0.0.2"), 10001);
        // Same key as the first entry; after the round trip the count stays 2 and position 1
        // carries this call's values.
        list.Add(true, 1, 10001, QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.5"),
                 QStringLiteral("10.0.0.1:10001"));
        QVERIFY(list.SaveToDB(path_));
        // Loading into the same list that was saved shows that the reload replaces its entries
        // instead of doubling them.
        QVERIFY(list.LoadFromDB(path_));
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Item(1)->Key, QStringLiteral("10.0.0.1:10001"));
        QVERIFY(list.Item(1)->bAutomaticallyFound);
        QCOMPARE(list.Item(1)->strLocalIPAddress, QStringLiteral("10.0.0.5"));
    }

    void aQuoteInATextIsStoredAndFound()
    {
        EthernetAdapters list;
        // The quote and the SQL in this text come back unchanged only if the values are bound
        // rather than pasted into the statement text.
        const QString odd = QStringLiteral("10.0.0.1'; DROP TABLE EthernetAdapters; --");
        list.Add(false, -1, 1, odd, odd, QStringLiteral("0.0.0.0"), QStringLiteral("it's:1"));
        // Same key "it's:1" with port 2; the single row that comes back has port 2, so the later
        // Add wins.
        list.Add(false, -1, 2, odd, odd, QStringLiteral("0.0.0.0"), QStringLiteral("it's:1"));
        QString error;
        QVERIFY2(list.SaveToDB(path_, &error), qPrintable(error));
        EthernetAdapters loaded;
        QVERIFY(loaded.LoadFromDB(path_));
        QCOMPARE(loaded.Count(), 1);
        QCOMPARE(loaded.Item(1)->strIPAddress, odd);
        QVERIFY(loaded.Exists(QStringLiteral("it's:1")));
        QCOMPARE(loaded.Item(1)->lPortNumber, 2);
    }

    void aFailedSaveLeavesTheFileAndTheListAsTheyWere()
    {
        EthernetAdapters list;
        addByHand(list, QStringLiteral("10.0.0.1"), 10001);
        QVERIFY(list.SaveToDB(path_));
        // A text longer than its 50 characters is refused half-way through the rows.
        addByHand(list, QStringLiteral("10.0.0.2"), 10001);
        // "1.1.1." plus 60 digits is 66 characters, past the 50 of VARCHAR(50), so the save fails
        // on the third row after the first two were written.
        addByHand(list, QStringLiteral("1.1.1.") + QString(60, QLatin1Char('1')), 10001);
        QString error;
        QVERIFY(!list.SaveToDB(path_, &error));
        QVERIFY(!error.isEmpty());
        // The list in memory keeps all three entries, while the file still holds only the first
        // save, so the partly written rows were rolled back.
        QCOMPARE(list.Count(), 3);
        EthernetAdapters loaded;
        QVERIFY(loaded.LoadFromDB(path_));
        QCOMPARE(loaded.Count(), 1);
        QCOMPARE(loaded.Item(1)->Key, QStringLiteral("10.0.0.1:10001"));
    }

    void anUnreadableStoreKeepsTheListAndSaysWhy()
    {
        QFile file(path_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' do not form a SQLite file, so the load must fail with a reason and
        // leave the earlier entry in the list.
        file.write(QByteArray(4096, 'x'));
        file.close();
        EthernetAdapters list;
        addByHand(list, QStringLiteral("10.0.0.1"), 10001);
        QString error;
        QVERIFY(!list.LoadFromDB(path_, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(list.Count(), 1);
    }

    // One form for every typed address: decimal parts, no leading zeros. The system would read
    // "010" as octal 8 and "09" as a host name, while the adapter reads both as decimal.
    void typedAddresses_data()
    {
        QTest::addColumn<QString>("text");
        // An empty normal form means the text is not an address at all.
        QTest::addColumn<QString>("normal");   // empty: no address
        QTest::addColumn<bool>("adapterMayHaveIt");
        QTest::newRow("plain") << "192.168.0.10" << "192.168.0.10" << true;
        QTest::newRow("leading zero") << "127.0.19.010" << "127.0.19.10" << true;
        QTest::newRow("not octal") << "127.0.19.09" << "127.0.19.9" << true;
        QTest::newRow("all zero parts") << "010.000.00.0255" << "10.0.0.255" << true;
        QTest::newRow("blanks around") << " 10.0.0.1 " << "10.0.0.1" << true;
        QTest::newRow("255") << "255.255.255.254" << "255.255.255.254" << true;
        QTest::newRow("no address") << "0.0.0.0" << "0.0.0.0" << false;
        QTest::newRow("every host") << "255.255.255.255" << "255.255.255.255" << false;
        QTest::newRow("zeros typed long") << "000.0.00.0" << "0.0.0.0" << false;
        QTest::newRow("part above 255") << "300.1.1.1" << "" << false;
        // The leading zero does not hide the value: 0256 is 256, which is out of range.
        QTest::newRow("256 after zeros") << "1.1.1.0256" << "" << false;
        QTest::newRow("two dots") << "192.168.0" << "" << false;
        QTest::newRow("four dots") << "1.2.3.4.5" << "" << false;
        QTest::newRow("empty part") << "1..3.4" << "" << false;
        QTest::newRow("trailing dot") << "1.2.3." << "" << false;
        QTest::newRow("letters") << "1.2.3.x" << "" << false;
        QTest::newRow("hexadecimal") << "0x7f.0.0.1" << "" << false;
        QTest::newRow("sign") << "1.2.3.-4" << "" << false;
        QTest::newRow("blank inside") << "1.2. 3.4" << "" << false;
        QTest::newRow("host name") << "adapter.local" << "" << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void typedAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QFETCH(bool, adapterMayHaveIt);
        // NormalIpv4 gives the decimal form or nothing, which value_or turns into an empty string.
        QCOMPARE(NormalIpv4(text).value_or(QString()), normal);
        // ConnectHost uses the normal form when there is one and passes any other text through
        // unchanged, so "adapter.local" stays a host name.
        QCOMPARE(ConnectHost(text), normal.isEmpty() ? text : normal);
        // AdapterAddressText accepts only the rows marked adapterMayHaveIt and returns the same
        // normal form for them.
        QCOMPARE(AdapterAddressText(text).value_or(QString()), adapterMayHaveIt ? normal : QString());
    }

    void typedPorts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("adapterPort");  // 0: refused
        QTest::addColumn<bool>("busPort");
        QTest::newRow("1") << "1" << 1 << false;
        QTest::newRow("1024") << "1024" << 1024 << false;
        // 1024 is refused as a bus port and 1025 accepted; 9999 is refused while 10001 is
        // accepted.
        QTest::newRow("1025") << "1025" << 1025 << true;
        QTest::newRow("9999") << "9999" << 9999 << false;
        QTest::newRow("10001") << "10001" << 10001 << true;
        QTest::newRow("leading zero") << "010001" << 10001 << true;
        QTest::newRow("13999") << "13999" << 13999 << true;
        // 14000 and 14009 are refused as bus ports while 14010 is accepted; the adapter accepts
        // all three.
        QTest::newRow("14000") << "14000" << 14000 << false;
        QTest::newRow("14009") << "14009" << 14009 << false;
        QTest::newRow("14010") << "14010" << 14010 << true;
        QTest::newRow("30704") << "30704" << 30704 << false;
        QTest::newRow("30718") << "30718" << 30718 << false;
        QTest::newRow("65535") << "65535" << 65535 << true;
        // 65536 is past the 16-bit range, so the adapter refuses it as well.
        QTest::newRow("65536") << "65536" << 0 << false;
        QTest::newRow("0") << "0" << 0 << false;
        QTest::newRow("decimal") << "10001.0" << 0 << false;
        QTest::newRow("exponent") << "1e10" << 0 << false;
        QTest::newRow("negative") << "-5" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        // This number is larger than an int can hold, and it must be refused rather than wrapped
        // round into a valid port.
        QTest::newRow("huge") << "99999999999999999999" << 0 << false;
    }
    void typedPorts()
    {
        QFETCH(QString, text);
        QFETCH(int, adapterPort);
        QFETCH(bool, busPort);
        const auto port = ParseAdapterPort(text);
        // An empty optional is compared as 0, the table's mark for refused.
        QCOMPARE(port ? int(*port) : 0, adapterPort);
        QCOMPARE(ParseBusPort(text).has_value(), busPort);
    }

private:
    // One temporary directory serves every test; it is deleted with the test object.
    QTemporaryDir dir_;
    QString path_;
};

// No widgets are involved here, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestAdapterStore)
#include "tst_adapterstore.moc"
