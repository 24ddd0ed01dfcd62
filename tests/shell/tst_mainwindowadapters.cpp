// The main window with its adapter list: the saved adapters offered by the menu at start-up
// and the connection made to the last one over real TCP on loopback (the simulated bus behind
// a simulated adapter's bridge), what closing the list window asks of the task timer, and the
// whole way through the menus: search, connect, give the adapter a fixed address, follow it.

#include "MainWindowFixture.h"
#include "../ethernet/LoopbackNetwork.h"

#include "shell/MainMenu.h"

#include "ethernet/EthernetFunctions.h"
#include "ethernet/ui/EthernetWindows.h"
#include "ethernet/ui/FrmEthernetSetup.h"
#include "shell/pages/core/PagesCore.h"
#include "sim/AdapterConfigServer.h"
#include "sim/TcpBridge.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Three adapters; the second is the simulated one that the last connection went to.
struct AdapterBench {
    // Runs the main window against a list of saved adapters and a simulated bus, reached over
    // loopback TCP through a bridge. AdapterBench writes the adapter database and the config file
    // before load reads them. Each test then drives the menu, the adapter list window or the
    // set-up window, and advances the simulated clock with runUntil until the task timer has done
    // the work. It then checks the link state, the transport switch, the pending requests, the
    // menu items, the status label and the messages said. One test replaces the bridge with a new
    // listener whenever the simulated adapter applies new settings, so that reconnecting to the
    // new address and port can succeed.
    explicit AdapterBench(MainWindowFixture& f, const QByteArray& lastComms)
    {
        [[maybe_unused]] const bool added = sim::populate(bus, sim::parseSensorList(QStringLiteral("1:89,4:77")).sensors);
        QString error;
        // Port 0 lets the system pick a free port. The key and the saved list both use whichever
        // port the bridge got.
        if (!bridge.listen(QHostAddress(QStringLiteral("127.0.19.60")), 0, error))
            qWarning("%s", qPrintable(error));
        key = QStringLiteral("127.0.19.60:%1").arg(bridge.port());
        EthernetAdapters list;
        // Only the second host gets the bridge port; the other two are saved with port 1. The
        // bridge is therefore mnuIP2, and it is the only entry a connection can reach.
        for (const QString& host : {QStringLiteral("127.0.19.61"), QStringLiteral("127.0.19.60"), QStringLiteral("127.0.19.62")}) {
            const int port = host.endsWith(QLatin1String(".60")) ? bridge.port() : 1;
            list.Add(true, 1, port, host, host, QStringLiteral("127.0.0.1"), AdapterKey(host, port));
        }
        [[maybe_unused]] const bool saved = list.SaveToDB(f.folder() + QStringLiteral("EthernetDB.mdb"));
        QFile file(f.configPath());
        // LastComms chooses the transport restored at start-up ("IP" or "COM"), and LastIPAddress
        // names the bridge, so the bench must be built before load.
        if (file.open(QIODevice::WriteOnly))
            file.write(configText("NumLangs=1\r\nLanguage=0\r\nLastComms=" + lastComms
                                  + "\r\n[EthernetSetup]\r\nLastIPAddress=" + key.toLatin1() + "\r\n"));
    }
    sim::SimBus bus;
    sim::TcpBridge bridge{bus};
    QString key;
};

}  // namespace

class TestMainWindowAdapters : public QObject {
    Q_OBJECT
private slots:
    void startUpOffersTheSavedAdaptersAndReconnects()
    {
        MainWindowFixture f("", std::nullopt, false);
        AdapterBench bench(f, "IP");
        f.main.load();
        for (int k = 1; k <= 3; ++k)
            QVERIFY(f.main.menu().item(QStringLiteral("mnuIP%1").arg(k)));
        // The menu items follow the saved order, so the bridge's key is the caption of the second
        // item.
        QCOMPARE(f.main.menu().item(QStringLiteral("mnuIP2"))->text(), bench.key);
        for (const char* key : {"mnuAddTCPIP", "mnuSearchEA", "mnuEditEA"})
            QVERIFY(f.main.menu().item(QString::fromLatin1(key))->isEnabled());
        QVERIFY(f.link.state().IPMode);
        // The restored adapter is found by its key among the saved ones, which gives position 2.
        QCOMPARE(f.main.transportSwitch().state().CurrentAdapter, 2);
        QVERIFY(!f.main.noSensorFound());
        QVERIFY(f.main.menu().item(QStringLiteral("mnuIP2"))->isChecked());
    }

    void closingTheListWindowReconnectsAtTheNewPosition_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("request");
        // Deleting the adapter before the current one moves the current one from 2 to 1. Deleting
        // the one after it leaves it at 2. Deleting the current adapter itself gives 0.
        QTest::newRow("one before it") << 1 << 1;
        QTest::newRow("one after it") << 3 << 2;
        QTest::newRow("itself") << 2 << 0;
    }
    void closingTheListWindowReconnectsAtTheNewPosition()
    {
        QFETCH(int, deleted);
        QFETCH(int, request);
        MainWindowFixture f("", std::nullopt, false);
        AdapterBench bench(f, "IP");
        f.main.load();
        QVERIFY(f.link.state().IPMode);
        f.main.menu().item(QStringLiteral("mnuEditEA"))->trigger();
        FrmEditEthernetAdapters* window = f.main.ethernetWindows().listWindow();
        QVERIFY(window && window->isVisible());
        // Table rows count from 0 and adapter positions from 1, hence the minus one.
        window->grdEAList()->selectRow(deleted - 1);
        QTest::mouseClick(window->cmdDeleteEA(), Qt::LeftButton);
        QCOMPARE(f.main.adapters().Count(), 2);
        window->close();
        // Closing the window, not the deletion, sets the adapter request to the new position. The
        // transport switch then takes that position as its current adapter.
        QCOMPARE(f.main.requests().AdapterRequest, request);
        QCOMPARE(f.main.transportSwitch().state().CurrentAdapter, request);
        // With two adapters left, the third menu item is gone, and the database holds two as well.
        QVERIFY(!f.main.menu().item(QStringLiteral("mnuIP3")));
        EthernetAdapters stored;
        QVERIFY(stored.LoadFromDB(f.folder() + QStringLiteral("EthernetDB.mdb")));
        QCOMPARE(stored.Count(), 2);
    }

    void searchConnectAndGiveTheAdapterAFixedAddress()
    {
        // This fixture leaves its third argument at the default, unlike the other tests here.
        MainWindowFixture f("NumLangs=1\r\nLanguage=0\r\n", std::nullopt);
        sim::SimBus bus;
        [[maybe_unused]] const bool added = sim::populate(bus, sim::parseSensorList(QStringLiteral("1:89")).sensors);
        // The simulated adapter: its configuration datagrams and its bus bridge, which moves
        // with it when it takes new settings.
        sim::AdapterConfigServer adapter;
        // The 3000 ms delay leaves the old bridge in place for a while after the settings are
        // sent, before the adapter moves.
        adapter.setApplyDelayMs(3000);
        QString error;
        QVERIFY2(adapter.bind(QHostAddress(QStringLiteral("127.0.19.80")), 30718, error), qPrintable(error));
        auto bridge = std::make_unique<sim::TcpBridge>(bus);
        QVERIFY2(bridge->listen(QHostAddress(QStringLiteral("127.0.19.80")), 10001, error), qPrintable(error));
        QObject::connect(&adapter, &sim::AdapterConfigServer::settingsApplied, [&](const sim::AdapterSettings& s) {
            const auto& a = s.address;
            // Replacing the pointer destroys the old bridge, so only the new address and port
            // answer after the move.
            bridge = std::make_unique<sim::TcpBridge>(bus);
            QString e;
            [[maybe_unused]] const bool moved = bridge->listen(QHostAddress(QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3])), s.tcpPort, e);
        });
        // The local addresses come first and the adapter addresses second, so the search can reach
        // the simulated adapter from a local address.
        LoopbackNetwork net({QStringLiteral("127.0.0.1")}, {QStringLiteral("127.0.19.80")});
        f.main.load();
        // No transport yet: the start-up search finds nothing and says so.
        QCOMPARE(f.messages, QStringList{"en-CommsError"});
        f.messages.clear();

        f.main.menu().item(QStringLiteral("mnuSearchEA"))->trigger();
        // The search adds the found adapter as the first menu item, keyed by its address and the
        // bridge port.
        QCOMPARE(f.main.menu().item(QStringLiteral("mnuIP1"))->text(), QStringLiteral("127.0.19.80:10001"));
        f.main.menu().item(QStringLiteral("mnuIP1"))->trigger();
        // The reconnection runs on the simulated clock. The wait succeeds once IP mode is on and a
        // sensor has answered, or it gives up after 60000 ms.
        QVERIFY(f.clock.clock.runUntil([&] { return f.link.state().IPMode && !f.main.noSensorFound(); }, 60000));
        QCOMPARE(f.main.sensorModel().SensorTable[1].FoundAddress, 1);

        // The user asks for the set-up, which the task timer opens; in it a fixed address and
        // another port are written.
        bool written = false;
        // The set-up window waits modally, so the test acts from a timer that fires during that
        // wait. The timer checks every 10 ms and stops once it has acted, so the fields are filled
        // and Set is clicked only once.
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            // The window once it waits modally for the user.
            auto* window = f.main.findChild<FrmEthernetSetup*>();
            if (!window || !window->testAttribute(Qt::WA_ShowModal) || !window->isVisible())
                return;
            user.stop();
            auto* address = window->findChild<QLineEdit*>(QStringLiteral("tbFixedIPAddress"));
            auto* port = window->findChild<QLineEdit*>(QStringLiteral("tbPortNumber"));
            // Records whether the window opened showing the adapter's current address and port
            // before they are overwritten.
            written = address->text() == QStringLiteral("127.0.19.80") && port->text() == QStringLiteral("10001");
            address->setText(QStringLiteral("127.0.19.81"));
            port->setText(QStringLiteral("10200"));
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnSet")), Qt::LeftButton);
            window->close();
        });
        user.start();
        f.main.pages().buttonClicked(QStringLiteral("cmdEASettings"));
        // The button only sets the request; the task timer opens the window and clears the request
        // when it is done.
        QVERIFY(f.main.requests().EthernetSetupRequest);
        QVERIFY(f.clock.clock.runUntil([&] { return !f.main.requests().EthernetSetupRequest; }, 60000));
        QVERIFY(written);
        QCOMPARE(f.main.adapters().Count(), 1);
        // The saved entry, its menu item and the last address all take the new address and port,
        // while the adapter keeps position 1.
        QCOMPARE(f.main.adapters().Item(1)->Key, QStringLiteral("127.0.19.81:10200"));
        QCOMPARE(f.main.menu().item(QStringLiteral("mnuIP1"))->text(), QStringLiteral("127.0.19.81:10200"));
        QVERIFY(f.link.state().IPMode);
        QCOMPARE(f.main.transportSwitch().state().LastIPAddress, QStringLiteral("127.0.19.81:10200"));
        QCOMPARE(f.main.transportSwitch().state().CurrentAdapter, 1);
        // The sensor answers again only after the delayed move has opened the new bridge.
        QVERIFY(f.clock.clock.runUntil([&] { return !f.main.noSensorFound(); }, 60000));
        // The search said what it found; nothing else was said.
        QCOMPARE(f.messages.join(QLatin1Char('|')), QStringLiteral("Ethernet adapters found: 1 (new in the list: 1)."));
    }

    // The status line says how the program is connected again once an adapter window is
    // gone: over the adapter it reconnects to, or over the transport that never changed.
    void theStatusSaysTheConnectionAfterTheAdapterWindows()
    {
        MainWindowFixture f("", std::nullopt, false);
        AdapterBench bench(f, "IP");
        // The listed adapter address is none of the bench's hosts.
        LoopbackNetwork net({QStringLiteral("127.0.0.1")}, {QStringLiteral("127.0.19.99")});
        f.main.load();
        auto* status = f.find<QLabel>(QStringLiteral("lblConnectedVia"));
        const QString via = QStringLiteral("en-ConnectedVia 127.0.19.60:%1").arg(bench.bridge.port());
        // The status shows the bridge's key, with its actual port, after start-up.
        QCOMPARE(status->text(), via);

        f.main.menu().item(QStringLiteral("mnuSearchEA"))->trigger();
        QVERIFY(f.main.isVisible());
        QVERIFY(!status->isHidden());
        QCOMPARE(status->text(), via);

        f.main.menu().item(QStringLiteral("mnuEditEA"))->trigger();
        f.main.ethernetWindows().listWindow()->close();
        // The wait continues until no adapter request is pending and the guard is no longer busy,
        // then until a sensor answers again. Only then is the status checked.
        QVERIFY(f.clock.clock.runUntil([&] { return f.main.requests().AdapterRequest == 0 && !f.main.guard().busy(); }, 60000));
        QVERIFY(f.clock.clock.runUntil([&] { return !f.main.noSensorFound(); }, 60000));
        QVERIFY(!status->isHidden());
        QCOMPARE(status->text(), via);
    }

    void theStatusSaysTheSerialConnectionAfterTheListWindow()
    {
        MainWindowFixture f;
        AdapterBench bench(f, "COM");
        f.main.load();
        auto* status = f.find<QLabel>(QStringLiteral("lblConnectedVia"));
        // On a serial start the status text is taken as it is, and it must be the same after the
        // list window closes.
        const QString before = status->text();
        QVERIFY(before.startsWith(QStringLiteral("en-ConnectedVia ")));
        f.main.menu().item(QStringLiteral("mnuEditEA"))->trigger();
        f.main.ethernetWindows().listWindow()->close();
        QVERIFY(!status->isHidden());
        QCOMPARE(status->text(), before);
    }

    // A reset asks a silent adapter from each local address in turn, up to 15 s each: the list
    // window says which one, takes nothing but its Cancel meanwhile, and says when no address
    // got an answer.
    void resetSaysWhichLocalAddressAsksTheAdapter_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled while the second address asks") << true;
        QTest::newRow("no answer from any address") << false;
    }
    void resetSaysWhichLocalAddressAsksTheAdapter()
    {
        QFETCH(bool, cancel);
        MainWindowFixture f("", std::nullopt, false);
        AdapterBench bench(f, "COM");
        // The first saved host is bound here but, as its name says, never answers. The two local
        // addresses each ask it in turn.
        ScriptedAdapter mute(QStringLiteral("127.0.19.61"));
        QVERIFY(mute.bound());
        LoopbackNetwork net({QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}, {QStringLiteral("127.0.19.61")});
        f.main.load();
        f.messages.clear();
        f.main.menu().item(QStringLiteral("mnuEditEA"))->trigger();
        FrmEditEthernetAdapters* window = f.main.ethernetWindows().listWindow();
        QVERIFY(window && window->isVisible());
        // Row 0 is that first saved host, which is the one being reset.
        window->grdEAList()->selectRow(0);
        auto* progress = window->findChild<QProgressBar*>(QStringLiteral("resetProgress"));
        QVERIFY(progress && !progress->isVisible() && !window->lblResetProgress()->isVisible());

        auto& clock = f.clock.clock;
        const qint64 start = clock.nowMs();
        QStringList seen;
        bool onlyCancelLive = true;
        // The check at 2000 ms falls within the first local address's 15 s turn, and the check at
        // 16000 ms within the second's. Each check records the label text only when both the label
        // and the bar show. It also checks that only Cancel is enabled, then clicks Delete, which
        // must remove nothing: the count stays 3.
        for (const qint64 at : {2000, 16000}) {
            clock.schedule(start + at, [&, at] {
                seen << (window->lblResetProgress()->isVisible() && progress->isVisible() ? window->lblResetProgress()->text()
                                                                                          : QString());
                onlyCancelLive = onlyCancelLive && window->isVisible() && window->cmdCancelReset()->isEnabled()
                                 && !window->cmdDeleteEA()->isEnabled() && !window->cmdResetIP()->isEnabled();
                QTest::mouseClick(window->cmdDeleteEA(), Qt::LeftButton);
                if (cancel && at == 16000)
                    QTest::mouseClick(window->cmdCancelReset(), Qt::LeftButton);
            });
        }
        // The click returns only once the reset is over, by which time both scheduled checks have
        // run.
        QTest::mouseClick(window->cmdResetIP(), Qt::LeftButton);

        QCOMPARE(seen, (QStringList{
                           QStringLiteral("Asking 127.0.19.61 for its hardware address from local address 127.0.0.1 (1\u00a0of\u00a02)…"),
                           QStringLiteral("Asking 127.0.19.61 for its hardware address from local address 127.0.0.2 (2\u00a0of\u00a02)…")}));
        QVERIFY(onlyCancelLive);
        // A cancel at 16000 ms ends the reset there. Without one, two 15 s turns give 30000 ms.
        QCOMPARE(clock.nowMs() - start, cancel ? 16000 : 30000);
        QVERIFY(!window->lblResetProgress()->isVisible() && !progress->isVisible());
        QCOMPARE(f.main.adapters().Count(), 3);
        // The question, then what came of it.
        QVERIFY(f.messages.value(0).endsWith(QLatin1String(" 127.0.19.61?")));
        QStringList said;
        if (!cancel)
            said << QStringLiteral("127.0.19.61 did not answer from any local address: its address was not reset.");
        // A cancel adds nothing after the question. Without a cancel, a single line says that no
        // address got an answer.
        QCOMPARE(f.messages.mid(1), said);
        window->close();
    }

    void afterASwitchToASerialPortTheListWindowAsksForNoAdapter()
    {
        MainWindowFixture f;
        AdapterBench bench(f, "COM");
        f.main.load();
        QVERIFY(!f.link.state().IPMode);
        f.main.menu().item(QStringLiteral("mnuEditEA"))->trigger();
        f.main.ethernetWindows().listWindow()->close();
        // With the serial transport restored, closing the list window leaves the adapter request
        // at 0.
        QCOMPARE(f.main.requests().AdapterRequest, 0);
    }
};

QTEST_MAIN(TestMainWindowAdapters)
#include "tst_mainwindowadapters.moc"
