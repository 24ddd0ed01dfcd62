// The transport switch on the virtual clock: port numbering, the fallback when the saved
// port is gone, the one-second check for another master on the bus, serial devices coming
// and going, connect timing with ConnectTime, the fallback chain of a failed connect, and a
// connection lost under an exchange. Serial ports are scripted transports and the adapter a
// fake client behind the factory seam; the real QSerialPort and QTcpSocket paths are in
// tst_realtransports.

#include "ScriptedTransport.h"
#include "VirtualClockFixture.h"

#include "ethernet/EthernetAdapter.h"
#include "link/Link.h"
#include "link/Settings.h"
#include "link/TcpTransport.h"
#include "link/TransportFactory.h"
#include "link/TransportSwitch.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace dunmere;
using dunmere::test::ScriptedTransport;
using dunmere::test::VirtualClockScope;

namespace {

// An adapter that accepts after a delay, refuses, or never answers; keyed by "host:port".
struct PeerBehaviour {
    // The defaults make a missing entry Silent with no delay, so a key never registered in peers
    // behaves like an adapter that never answers.
    enum class Kind { Accept, Refuse, Silent } kind = Kind::Silent;
    qint64 delayMs = 0;
};

// Drives its connection state from the virtual clock: Connecting on request, then Connected or
// Error after the peer's delay, or Connecting forever for a silent peer; no bytes are ever
// received.
class FakeTcpClient final : public TcpClient {
public:
    FakeTcpClient() : TcpClient(nullptr) {}

    // Every call starts from close(), which bumps the attempt counter, so a reply scheduled for an
    // earlier attempt is ignored.
    void connectToHost(const QString& host, quint16 port) override
    {
        close();
        host_ = host;
        state_ = State::Connecting;
        // QMap::value returns a default PeerBehaviour for an unknown "host:port", which is Silent,
        // so such a connect stays in Connecting until the switch gives up.
        const PeerBehaviour peer = peers.value(host + QLatin1Char(':') + QString::number(port));
        if (peer.kind == PeerBehaviour::Kind::Silent)
            return;
        // Captures the attempt number so a stale callback can tell it is stale: connect with delay
        // 11000 at t=0, close at t=5000, and the callback at t=11000 sees attempt_ changed and
        // leaves the state Closed.
        const int attempt = attempt_;
        auto& clock = Clock::current();
        clock.schedule(clock.nowMs() + peer.delayMs, [this, attempt, peer] {
            // The state check also keeps a callback from overriding a state already set by
            // dropAfter or close.
            if (attempt == attempt_ && state_ == State::Connecting)
                state_ = peer.kind == PeerBehaviour::Kind::Accept ? State::Connected : State::Error;
        });
    }
    State state() const override { return state_; }
    bool isOpen() const override { return state_ == State::Connected; }
    // Closing invalidates any pending connect reply through attempt_, and leaves the state Closed
    // even after an Error.
    void close() override
    {
        ++attempt_;
        state_ = State::Closed;
    }
    // Both frame kinds go through send, so they are recorded only while Connected and fail
    // otherwise.
    bool sendTextFrame(const QByteArray& frame) override { return send(frame); }
    bool sendBinaryFrame(const QByteArray& array) override { return send(array); }
    // With nothing ever available, any receive on this client can only end by its timeout or by a
    // dropped connection.
    qint64 bytesAvailable() const override { return 0; }
    QByteArray read(qint64) override { return {}; }
    void discardInput() override {}
    QString errorText() const override { return QStringLiteral("The remote host closed the connection"); }
    QString hostAddress() const override { return host_; }

    // The peer closes the connection after ms.
    void dropAfter(qint64 ms)
    {
        // The drop is scheduled to run also while the clock is sleeping, so it can land inside a
        // wait for a reply, not only between calls.
        auto& clock = Clock::current();
        clock.schedule(clock.nowMs() + ms, [this] {
            // Sets Error before emitting failed, so a handler that queries state() or isOpen()
            // inside the signal already sees the connection as gone.
            state_ = State::Error;
            emit failed();
        }, Clock::Runs::AlsoDuringSleep);
    }

    // Keyed exactly as Rig::addAdapter builds the key, "host:port" with the port in decimal.
    QMap<QString, PeerBehaviour> peers;
    QList<QByteArray> sent;

private:
    // Returning false while not open is how a send on a lost connection shows up to the link.
    bool send(const QByteArray& bytes)
    {
        if (!isOpen())
            return false;
        sent.append(bytes);
        return true;
    }

    State state_ = State::Closed;
    QString host_;
    // Generation counter for connect attempts; only close() increments it.
    int attempt_ = 0;
};

// Serial devices that can be listed, opened (or are busy), and chatter once opened.
class FakeFactory final : public TransportFactory {
public:
    // Returned in the order the test put them, so any numbering order seen by the tests comes from
    // the switch.
    QStringList serialDevices() const override { return devices; }
    std::unique_ptr<Transport> openSerial(const QString& path) override
    {
        // Recomputed on every open attempt, so lastOpenDenied describes only the most recent call,
        // including a failed one.
        denied = denyPermission.contains(path);
        // An open fails with nullptr for an empty path, a busy device, a denied device, or a path
        // neither listed nor in extraOpenable.
        if (path.isEmpty() || busy.contains(path) || denied || (!devices.contains(path) && !extraOpenable.contains(path)))
            return nullptr;
        auto port = std::make_unique<ScriptedTransport>(Transport::Kind::Serial);
        // A negative chatterAfterMs means a quiet line; otherwise one frame arrives that many
        // milliseconds after the open.
        if (chatterAfterMs >= 0)
            port->inject(QByteArrayLiteral("\x02Bx\x03"), chatterAfterMs);
        // Only successful opens are recorded, so opened lists which devices the switch really
        // took.
        opened.append(path);
        return port;
    }
    std::unique_ptr<TcpClient> createTcpClient() override
    {
        auto client = std::make_unique<FakeTcpClient>();
        // Keeps a non-owning pointer to the newest client while ownership goes to the caller;
        // Rig::tcp dereferences it, so addAdapter relies on a client having been created before it
        // is called.
        tcp = client.get();
        return client;
    }

    QStringList devices;
    bool lastOpenDenied() const override { return denied; }
    QSet<QString> busy;           // listed but held by another program
    QSet<QString> denyPermission;  // listed but this user may not open it
    bool denied = false;
    QSet<QString> extraOpenable;  // not listed, but named in section Ports (pseudo-terminals)
    qint64 chatterAfterMs = -1;   // another master speaks this long after an open
    QStringList opened;
    FakeTcpClient* tcp = nullptr;
};

// Each text is its own key, so expected strings such as "LangNo LangComPort" are the keys the
// switch joined.
class EchoTexts final : public TextSource {
public:
    QString text(const QString& key) const override { return key; }
};

class RecordedMessages final : public Messages {
public:
    // Records the text and always answers true, so no message box ever blocks or changes a branch
    // through its answer.
    bool show(const QString& text, MessageButtons) override
    {
        shown.append(text);
        return true;
    }
    QStringList shown;
};

// Logs each host callback in call order; menu and initTasks entries carry the virtual time since
// t0, giving checks like "menu on at 11000".
class RecordingHost final : public TransportHost {
public:
    void stopTaskTimer() override { calls.append(QStringLiteral("stopTaskTimer")); }
    void setTransportChanged() override { calls.append(QStringLiteral("transportChanged")); }
    void setCommunicationsMenuEnabled(bool enabled) override
    {
        calls.append(QStringLiteral("menu %1 at %2").arg(enabled ? "on" : "off").arg(Clock::current().nowMs() - t0));
    }
    void rebuildMenus() override { calls.append(QStringLiteral("rebuildMenus")); }
    void clearSensorRows() override { calls.append(QStringLiteral("clearSensorRows")); }
    void initTasks() override { calls.append(QStringLiteral("initTasks at %1").arg(Clock::current().nowMs() - t0)); }
    // While isBusy is true, the device-watch tests expect the switch to hold back its reaction to
    // a device change.
    bool busy() const override { return isBusy; }

    QStringList calls;
    qint64 t0 = 0;
    bool isBusy = false;
};

// One switch over fake devices with its own config.ini.
struct Rig {
    // The config file is written before the switch is built, since the switch is given its path;
    // the default is Port=1 with no LastComms.
    explicit Rig(const QStringList& devices, const QByteArray& config = "[Settings]\r\nPort=1\r\n")
    {
        factory.devices = devices;
        QFile file(configPath());
        file.open(QIODevice::WriteOnly);
        file.write(config);
        file.close();
        // dir is the first member and sw the last, so the temporary directory exists before the
        // file is written and the switch is destroyed before the link, factory and adapters it was
        // given.
        sw = std::make_unique<TransportSwitch>(link, factory, adapters, configPath());
        sw->setHost(&host);
        sw->setMessages(&messages);
        sw->setTexts(&texts);
        link.setTexts(&texts);
        // Taken after construction, so timed host entries count from the end of setup.
        host.t0 = Clock::current().nowMs();
    }
    QString configPath() const { return dir.filePath(QStringLiteral("config.ini")); }
    QString setting(const QString& section, const QString& key) const { return ReadSetting(section, key, configPath()); }
    FakeTcpClient& tcp() { return *factory.tcp; }
    // Registers the same "host:port" key both in the adapter list and in the fake client, so the
    // switch's connect reaches the scripted peer.
    void addAdapter(const QString& host, qint32 port, PeerBehaviour peer)
    {
        const QString key = host + QLatin1Char(':') + QString::number(port);
        adapters.Add(false, -1, port, host, host, QStringLiteral("0.0.0.0"), key);
        tcp().peers.insert(key, peer);
    }
    // Empty when nothing was opened; otherwise the most recently opened path.
    QString openDevice() const { return factory.opened.isEmpty() ? QString() : factory.opened.last(); }

    QTemporaryDir dir;
    FakeFactory factory;
    EthernetAdapters adapters;
    Link link;
    EchoTexts texts;
    RecordedMessages messages;
    RecordingHost host;
    std::unique_ptr<TransportSwitch> sw;
};

// usbDevices(3) gives /dev/ttyUSB0, /dev/ttyUSB1, /dev/ttyUSB2, which the tests take as COM1 to
// COM3.
QStringList usbDevices(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("/dev/ttyUSB%1").arg(i));
    return list;
}

// Fields are kind then delay, so accept(11000) answers with Connected 11000 ms after the connect.
constexpr PeerBehaviour accept(qint64 ms) { return {PeerBehaviour::Kind::Accept, ms}; }
constexpr PeerBehaviour refuse(qint64 ms) { return {PeerBehaviour::Kind::Refuse, ms}; }
constexpr PeerBehaviour silent() { return {PeerBehaviour::Kind::Silent, 0}; }

}  // namespace

// Needed for PeerBehaviour to be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(PeerBehaviour)

class TestTransportSwitch : public QObject {
    Q_OBJECT
private slots:
    void portNumbersFollowSectionPortsThenSortedDevices_data();
    void portNumbersFollowSectionPortsThenSortedDevices();
    void savedPortGoneUsesLowestPresentAndWritesItBack_data();
    void savedPortGoneUsesLowestPresentAndWritesItBack();
    void noUsablePortLeavesNoTransport();
    void portWithoutPermissionNamesTheGroup();
    void trafficWithinOneSecondIsAnotherMaster_data();
    void trafficWithinOneSecondIsAnotherMaster();
    void removedDeviceComparesTheWholeDevice_data();
    void removedDeviceComparesTheWholeDevice();
    void pluggedDeviceReopensTheSamePortUnderItsNewNumber();
    void lastPortUnpluggedReportsNoPort();
    void deviceReactionWaitsWhileBusy();
    void selectComPortOpensWithoutMakingItActive();
    void slowAdapterAddsConnectTimeToLaterTimeouts();
    void failedConnectFallsBack_data();
    void failedConnectFallsBack();
    void lostConnectionEndsWithNoTransport_data();
    void lostConnectionEndsWithNoTransport();
};

void TestTransportSwitch::portNumbersFollowSectionPortsThenSortedDevices_data()
{
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QByteArray>("ports");
    QTest::addColumn<QStringList>("expected");  // devices of COM1, COM2, ... ("" for none)

    // Numbering sorts by the number in the name, not as text: as plain strings ttyUSB10 would
    // precede ttyUSB2; the final "" checks that COM4 is unavailable.
    QTest::newRow("sorted with numbers in order")
        << QStringList{"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyS0"} << QByteArray()
        << QStringList{"/dev/ttyS0", "/dev/ttyUSB2", "/dev/ttyUSB10", ""};
    // COM2 is pinned to ttyUSB0 by section Ports; the rest sort as ttyACM0, ttyUSB1 and take COM1
    // and COM3.
    QTest::newRow("a named device keeps its number, the others fill the gaps")
        << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}
        << QByteArray("[Ports]\r\nCOM2=/dev/ttyUSB0\r\n")
        << QStringList{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", ""};
    // Lowercase "com3" is accepted, and the unlisted pseudo-terminal still gets COM3 because the
    // factory allows opening it.
    QTest::newRow("a pseudo-terminal the system does not list")
        << QStringList{} << QByteArray("[Ports]\r\ncom3=/dev/pts/7\r\n") << QStringList{"", "", "/dev/pts/7", ""};
}

void TestTransportSwitch::portNumbersFollowSectionPortsThenSortedDevices()
{
    QFETCH(QStringList, system);
    QFETCH(QByteArray, ports);
    QFETCH(QStringList, expected);
    VirtualClockScope clock;
    Rig rig(system, ports);
    // Added in every row; only the row naming /dev/pts/7 is affected by it.
    rig.factory.extraOpenable.insert(QStringLiteral("/dev/pts/7"));
    rig.sw->EnumerateComPorts();
    // Runs through the trailing "" entry too, checking both the path and that availability matches
    // a non-empty path.
    for (int port = 1; port <= expected.size(); ++port) {
        QCOMPARE(rig.sw->ports().devicePath(port), expected.at(port - 1));
        QCOMPARE(rig.sw->ports().PortAvailable(port), !expected.at(port - 1).isEmpty());
    }
}

void TestTransportSwitch::savedPortGoneUsesLowestPresentAndWritesItBack_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<QStringList>("busy");
    QTest::addColumn<int>("expected");

    // With three devices, saved 5 and 0 fall back to COM1; with ttyUSB0 busy, COM1 cannot open, so
    // COM2 is the lowest usable.
    QTest::newRow("present port is kept") << 2 << QStringList{} << 2;
    QTest::newRow("port beyond the devices") << 5 << QStringList{} << 1;
    QTest::newRow("port 0") << 0 << QStringList{} << 1;
    QTest::newRow("lowest port busy") << 5 << QStringList{"/dev/ttyUSB0"} << 2;
}

void TestTransportSwitch::savedPortGoneUsesLowestPresentAndWritesItBack()
{
    QFETCH(int, saved);
    QFETCH(QStringList, busy);
    QFETCH(int, expected);
    VirtualClockScope clock;
    // LastComms starts as IP so the test sees the switch rewrite it to COM.
    Rig rig(usbDevices(3), "[Settings]\r\nPort=" + QByteArray::number(saved) + "\r\nLastComms=IP\r\n");
    for (const QString& device : busy)
        rig.factory.busy.insert(device);
    rig.sw->EnumerateComPorts();
    rig.sw->SetComPort(saved);

    QCOMPARE(rig.sw->state().CurrentComPort, expected);
    // usbDevices maps COM n to ttyUSB(n-1), so expected 2 must have opened /dev/ttyUSB1.
    QCOMPARE(rig.openDevice(), QStringLiteral("/dev/ttyUSB%1").arg(expected - 1));
    QVERIFY(rig.link.state().ComPortOpen);
    QVERIFY(!rig.link.state().IPMode);
    QCOMPARE(rig.setting("Settings", "Port"), QString::number(expected));
    QCOMPARE(rig.setting("Settings", "LastComms"), QStringLiteral("COM"));
    QCOMPARE(rig.sw->statusText(), QStringLiteral("LangConnectedVia LangComPort %1").arg(expected));
    QVERIFY(rig.messages.shown.isEmpty());
    // The task timer must be stopped before anything else in the switch happens.
    QCOMPARE(rig.host.calls.first(), QStringLiteral("stopTaskTimer"));
    QVERIFY(rig.host.calls.contains(QStringLiteral("transportChanged")));
}

void TestTransportSwitch::noUsablePortLeavesNoTransport()
{
    VirtualClockScope clock;
    Rig rig({QStringLiteral("/dev/ttyUSB0")});
    // The only device is busy, so the switch has nothing to fall back to.
    rig.factory.busy.insert(QStringLiteral("/dev/ttyUSB0"));
    rig.sw->EnumerateComPorts();
    rig.sw->SetComPort(1);
    QCOMPARE(rig.messages.shown, QStringList{QStringLiteral("LangNo LangComPort")});
    QVERIFY(!rig.link.state().ComPortOpen && !rig.link.state().IPMode);
    // The status line says so, and where to choose another.
    QCOMPARE(rig.sw->statusText(), QStringLiteral("LangNo LangComPort - LangCommunications"));
}

void TestTransportSwitch::portWithoutPermissionNamesTheGroup()
{
    VirtualClockScope clock;
    Rig rig({QStringLiteral("/dev/ttyUSB0")});
    rig.factory.denyPermission.insert(QStringLiteral("/dev/ttyUSB0"));
    rig.sw->EnumerateComPorts();
    rig.sw->SetComPort(1);
    QCOMPARE(rig.messages.shown.size(), 1);
    // "\r" separates the lines of the message; the second line names the device that was refused.
    QVERIFY(rig.messages.shown.first().startsWith(QStringLiteral("LangNo LangComPort\rPermission denied for /dev/ttyUSB0")));
    QVERIFY(rig.messages.shown.first().contains(QStringLiteral("'dialout' group")));
}

void TestTransportSwitch::trafficWithinOneSecondIsAnotherMaster_data()
{
    QTest::addColumn<qint64>("chatterAfterMs");
    QTest::addColumn<bool>("foreign");

    // Chatter at 999 ms is still inside the one-second check; at 1001 ms it comes after the check
    // has ended.
    QTest::newRow("at once") << qint64(0) << true;
    QTest::newRow("just inside the second") << qint64(999) << true;
    QTest::newRow("after the second") << qint64(1001) << false;
    QTest::newRow("a quiet line") << qint64(-1) << false;
}

void TestTransportSwitch::trafficWithinOneSecondIsAnotherMaster()
{
    QFETCH(qint64, chatterAfterMs);
    QFETCH(bool, foreign);
    VirtualClockScope clock;
    // Port=2 and LastComms=IP are saved up front so the test can tell whether the switch wrote new
    // values.
    Rig rig(usbDevices(2), "[Settings]\r\nPort=2\r\nLastComms=IP\r\n");
    rig.sw->EnumerateComPorts();
    // Set after enumeration, so the chatter applies to the open made by SetComPort.
    rig.factory.chatterAfterMs = chatterAfterMs;
    const qint64 start = clock.clock.nowMs();
    rig.sw->SetComPort(1);

    // A foreign master ends the check when its bytes arrive, e.g. 999 ms; a quiet line waits the
    // full 1000 ms.
    QCOMPARE(clock.clock.nowMs() - start, foreign ? qMax<qint64>(chatterAfterMs, 0) : 1000);
    // The port stays open and in use either way; only a quiet line is remembered.
    QVERIFY(rig.link.state().ComPortOpen);
    // On a foreign master the saved Port and LastComms are left at 2 and IP.
    QCOMPARE(rig.setting("Settings", "Port"), foreign ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(rig.setting("Settings", "LastComms"), foreign ? QStringLiteral("IP") : QStringLiteral("COM"));
    QCOMPARE(rig.messages.shown,
             foreign ? QStringList{QStringLiteral("LangCommsError1\rLangCommsError2")} : QStringList{});
}

void TestTransportSwitch::removedDeviceComparesTheWholeDevice_data()
{
    QTest::addColumn<int>("inUse");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("deviceAfter");
    QTest::addColumn<int>("portAfter");

    // Eleven devices: ttyUSB0 is COM1, ttyUSB10 is COM11.
    QTest::newRow("COM11 removed while COM1 in use") << 1 << "/dev/ttyUSB10" << "/dev/ttyUSB0" << 1;
    // Removing ttyUSB0 shifts every number down, so the still-open ttyUSB10 becomes COM10 and is
    // reopened.
    QTest::newRow("COM1 removed while COM11 in use") << 11 << "/dev/ttyUSB0" << "/dev/ttyUSB10" << 10;
    // When the port in use is removed, the switch falls back to the lowest remaining port.
    QTest::newRow("the port in use removed") << 11 << "/dev/ttyUSB10" << "/dev/ttyUSB0" << 1;
    QTest::newRow("COM1 in use removed") << 1 << "/dev/ttyUSB0" << "/dev/ttyUSB1" << 1;
}

void TestTransportSwitch::removedDeviceComparesTheWholeDevice()
{
    QFETCH(int, inUse);
    QFETCH(QString, removed);
    QFETCH(QString, deviceAfter);
    QFETCH(int, portAfter);
    VirtualClockScope clock;
    Rig rig(usbDevices(11));
    rig.sw->EnumerateComPorts();
    rig.sw->SetComPort(inUse);
    rig.sw->watchDevices();
    // Cleared so openDevice shows only the open made in reaction to the removal.
    rig.factory.opened.clear();

    rig.factory.devices.removeAll(removed);
    // One poll interval plus 1500 ms of virtual time, which is enough for the watcher to notice
    // and the switch to reopen.
    clock.clock.advance(SerialDeviceWatcher::IntervalMs + 1500);

    QCOMPARE(rig.openDevice(), deviceAfter);
    // The removed device must not be opened again during the reaction.
    QVERIFY(!rig.factory.opened.contains(removed));
    QCOMPARE(rig.sw->state().CurrentComPort, portAfter);
    QVERIFY(rig.link.state().ComPortOpen);
    QCOMPARE(rig.sw->statusText(), QStringLiteral("LangConnectedVia LangComPort %1").arg(portAfter));
    QVERIFY(rig.host.calls.contains(QStringLiteral("rebuildMenus")));
    QVERIFY(rig.messages.shown.isEmpty());
}

void TestTransportSwitch::pluggedDeviceReopensTheSamePortUnderItsNewNumber()
{
    VirtualClockScope clock;
    // No ttyUSB0 at first, so ttyUSB1 is COM1.
    Rig rig({QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyUSB2")});
    rig.sw->EnumerateComPorts();
    rig.sw->SetComPort(1);  // ttyUSB1
    rig.sw->watchDevices();
    // Read before the plug so the reaction can be shown to leave LastComms alone.
    const QString lastComms = rig.setting("Settings", "LastComms");

    // ttyUSB0 sorts first, pushing ttyUSB1 to COM2 and ttyUSB2 to COM3; the same device is
    // reopened under COM2.
    rig.factory.devices.append(QStringLiteral("/dev/ttyUSB0"));
    clock.clock.advance(SerialDeviceWatcher::IntervalMs);

    QCOMPARE(rig.openDevice(), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(rig.sw->state().CurrentComPort, 2);
    QVERIFY(rig.sw->ports().PortAvailable(3));
    QVERIFY(rig.link.state().ComPortOpen);
    QCOMPARE(rig.sw->statusText(), QStringLiteral("LangConnectedVia LangComPort 2"));
    QCOMPARE(rig.setting("Settings", "LastComms"), lastComms);
}

void TestTransportSwitch::lastPortUnpluggedReportsNoPort()
{
    VirtualClockScope clock;
    Rig rig({QStringLiteral("/dev/ttyUSB0")});
    rig.sw->EnumerateComPorts();
    rig.sw->SetComPort(1);
    rig.sw->watchDevices();
    rig.factory.devices.clear();
    // One poll interval suffices here to report the missing port.
    clock.clock.advance(SerialDeviceWatcher::IntervalMs);

    QCOMPARE(rig.messages.shown, QStringList{QStringLiteral("LangNo LangComPort")});
    QVERIFY(!rig.link.state().ComPortOpen);
    // The unplugged device leaves no available port at all.
    QCOMPARE(rig.sw->ports().AvailablePortCount(), 0);
    QCOMPARE(rig.sw->statusText(), QStringLiteral("LangNo LangComPort - LangCommunications"));
}

void TestTransportSwitch::deviceReactionWaitsWhileBusy()
{
    VirtualClockScope clock;
    Rig rig(usbDevices(2));
    rig.sw->EnumerateComPorts();
    rig.sw->SetComPort(1);
    rig.sw->watchDevices();
    rig.factory.opened.clear();
    // With the host busy, three poll intervals pass and nothing may be reopened.
    rig.host.isBusy = true;
    rig.factory.devices.removeFirst();
    clock.clock.advance(3 * SerialDeviceWatcher::IntervalMs);
    QVERIFY(rig.factory.opened.isEmpty());

    rig.host.isBusy = false;
    // Once free, within one interval plus 1000 ms ttyUSB1, the only device left, is reopened as
    // COM1.
    clock.clock.advance(SerialDeviceWatcher::IntervalMs + 1000);
    QCOMPARE(rig.openDevice(), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(rig.sw->state().CurrentComPort, 1);
}

void TestTransportSwitch::selectComPortOpensWithoutMakingItActive()
{
    VirtualClockScope clock;
    Rig rig(usbDevices(2), "[Settings]\r\nPort=1\r\nLastComms=IP\r\n");
    rig.sw->EnumerateComPorts();
    const qint64 start = clock.clock.nowMs();
    // Here the argument 1 ends as COM2 on ttyUSB1; Port is saved but LastComms stays IP and the
    // link does not mark the port open.
    rig.sw->SelectComPort(1);
    QCOMPARE(rig.sw->state().CurrentComPort, 2);
    QCOMPARE(rig.openDevice(), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(rig.setting("Settings", "Port"), QStringLiteral("2"));
    QCOMPARE(rig.setting("Settings", "LastComms"), QStringLiteral("IP"));
    QVERIFY(!rig.link.state().ComPortOpen);
    QCOMPARE(rig.sw->statusText(), QStringLiteral("LangConnectedVia LangComPort 2"));
    // initTasks comes 100 ms after the select, matching the total elapsed time checked next.
    QCOMPARE(rig.host.calls.last(), QStringLiteral("initTasks at 100"));
    QCOMPARE(clock.clock.nowMs() - start, qint64(100));
}

void TestTransportSwitch::slowAdapterAddsConnectTimeToLaterTimeouts()
{
    VirtualClockScope clock;
    // No serial devices, so only the adapter can carry the connection.
    Rig rig({});
    rig.addAdapter(QStringLiteral("127.0.0.1"), 10001, accept(11000));
    rig.sw->SetIPPort(1, true);

    QVERIFY(rig.link.state().IPMode);
    // The 11000 ms taken to connect is stored as ConnectTime on the link.
    QCOMPARE(rig.link.state().ConnectTime, qint64(11000));
    // The communications menu is off from the start of the connect until it completes at 11000.
    QVERIFY(rig.host.calls.contains(QStringLiteral("menu off at 0")));
    QVERIFY(rig.host.calls.contains(QStringLiteral("menu on at 11000")));
    QVERIFY(rig.host.calls.contains(QStringLiteral("transportChanged")));
    QCOMPARE(rig.sw->statusText(), QStringLiteral("LangConnectedVia 127.0.0.1:10001"));
    QCOMPARE(rig.sw->state().LastIPAddress, QStringLiteral("127.0.0.1:10001"));
    QCOMPARE(rig.sw->state().RemoteHostText, QStringLiteral("127.0.0.1"));
    QCOMPARE(rig.sw->state().RemotePortValue, 10001);
    QCOMPARE(rig.sw->state().LocalIPText, QStringLiteral("0.0.0.0"));
    QCOMPARE(rig.setting("EthernetSetup", "LastIPAddress"), QStringLiteral("127.0.0.1:10001"));
    QCOMPARE(rig.setting("Settings", "LastComms"), QStringLiteral("IP"));

    // A reply that never comes is waited for 1500 ms plus the connect time.
    const qint64 start = clock.clock.nowMs();
    int address = 0, frameCode = 0;
    QString reply;
    rig.link.Net_Send(1, 1, QStringLiteral("R12"));
    // The fake client never delivers bytes, so this receive runs to its timeout: 1500 + 11000 =
    // 12500 ms.
    rig.link.Net_Receive(1500, address, frameCode, reply);
    QCOMPARE(reply, FailureText);
    QCOMPARE(clock.clock.nowMs() - start, qint64(12500));
    // Exactly one frame was sent, so the wait had no retry send.
    QCOMPARE(rig.tcp().sent.size(), 1);
}

void TestTransportSwitch::failedConnectFallsBack_data()
{
    // Encodes what was connected before the failing connect, which is what the switch must
    // restore.
    QTest::addColumn<int>("before");  // 0 none, -1 serial, else the adapter connected before
    QTest::addColumn<PeerBehaviour>("peer");
    QTest::addColumn<qint64>("waitedMs");
    QTest::addColumn<QString>("statusAfter");

    // A silent adapter is given up on after 12000 ms; a refusal ends the attempt when it arrives,
    // after 10 ms.
    QTest::newRow("never answers, serial before")
        << -1 << silent() << qint64(12000) << "LangConnectedVia LangComPort 1";
    QTest::newRow("never answers, adapter before")
        << 2 << silent() << qint64(12000) << "LangConnectedVia 127.0.0.2:10002";
    QTest::newRow("refused, adapter before") << 2 << refuse(10) << qint64(10) << "LangConnectedVia 127.0.0.2:10002";
    QTest::newRow("never answers, nothing before")
        << 0 << silent() << qint64(12000) << "LangNo LangComPort - LangCommunications";
}

void TestTransportSwitch::failedConnectFallsBack()
{
    QFETCH(int, before);
    QFETCH(PeerBehaviour, peer);
    QFETCH(qint64, waitedMs);
    QFETCH(QString, statusAfter);
    VirtualClockScope clock;
    // One serial device and two adapters; adapter 2 accepts after 20 ms and serves as the earlier
    // connection.
    Rig rig(usbDevices(1));
    rig.sw->EnumerateComPorts();
    rig.addAdapter(QStringLiteral("127.0.0.1"), 10001, peer);
    rig.addAdapter(QStringLiteral("127.0.0.2"), 10002, accept(20));
    if (before == -1)
        rig.sw->SetComPort(1);
    else if (before > 0)
        rig.sw->SetIPPort(before, false);
    // Earlier messages and host calls are cleared and t0 reset, so the checks cover only the
    // failing connect and its times count from it.
    rig.messages.shown.clear();
    rig.host.calls.clear();
    rig.host.t0 = clock.clock.nowMs();

    rig.sw->SetIPPort(1, true);

    QCOMPARE(rig.messages.shown.value(0), QStringLiteral("LangConnectionFailed 127.0.0.1:10001"));
    QVERIFY(rig.host.calls.contains(QStringLiteral("menu on at %1").arg(waitedMs)));
    QCOMPARE(rig.sw->statusText(), statusAfter);
    QCOMPARE(rig.link.state().ComPortOpen, before == -1);
    QCOMPARE(rig.link.state().IPMode, before > 0);
    // CurrentAdapter returns to the earlier adapter, or 0 when none was connected.
    QCOMPARE(rig.sw->state().CurrentAdapter, qMax(before, 0));
    // Sensor rows are cleared only when there was nothing to fall back to.
    QCOMPARE(rig.host.calls.contains(QStringLiteral("clearSensorRows")), before == 0);
}

void TestTransportSwitch::lostConnectionEndsWithNoTransport_data()
{
    QTest::addColumn<bool>("duringSend");
    QTest::addColumn<QString>("status");

    // The status text differs by where the loss is found: during the wait for the reply or at the
    // next send.
    QTest::newRow("while waiting for the reply") << false << "Connection Lost to 127.0.0.1";
    QTest::newRow("at the next send") << true << "127.0.0.1 - LangConnectionLost";
}

void TestTransportSwitch::lostConnectionEndsWithNoTransport()
{
    QFETCH(bool, duringSend);
    QFETCH(QString, status);
    VirtualClockScope clock;
    Rig rig({});
    rig.addAdapter(QStringLiteral("127.0.0.1"), 10001, accept(30));
    rig.sw->SetIPPort(1, false);
    QVERIFY(rig.link.state().IPMode);

    // With drop at 0, advancing 10 ms makes the connection fail before ReadParameter sends; with
    // 200 it fails during the wait.
    rig.tcp().dropAfter(duringSend ? 0 : 200);
    if (duringSend)
        clock.clock.advance(10);
    // Either way the read returns FailureText rather than a value.
    QCOMPARE(rig.link.ReadParameter(1, 12), FailureText);

    QCOMPARE(rig.sw->statusText(), status);
    QVERIFY(!rig.link.state().IPMode);
    QVERIFY(!rig.link.state().ComPortOpen);
    // A lost connection is reported only in the status text, not through a message.
    QVERIFY(rig.messages.shown.isEmpty());
}

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestTransportSwitch)
#include "tst_transportswitch.moc"
